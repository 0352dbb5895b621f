// SPDX-License-Identifier: MIT
// The module's own bit-exact tests, in node without a browser:
//   node module_test.mjs SITE_DIR REFERENCE_DIR
// SITE_DIR holds the built page (hs1.wasm, hs1.js), REFERENCE_DIR what
// hs1_web_reference wrote. Every check prints a PASS or FAIL line.
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { check, failed, headerPresets, importPageModule } from './report.mjs';

const [site, refs] = process.argv.slice(2).map((p) => resolve(p));
const hs1 = await importPageModule(join(site, 'hs1.js'));
const exports = hs1.instantiate(new WebAssembly.Module(readFileSync(join(site, 'hs1.wasm'))));


const floats = (path) => {
    const bytes = readFileSync(path);
    return new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
};
const bits = (f32) => new Uint32Array(f32.buffer, f32.byteOffset, f32.length);
const hex = (u) => u.toString(16).padStart(8, '0');
const fromHex64 = (text) => new Float64Array(new BigUint64Array([BigInt(`0x${text}`)]).buffer)[0];
const hex64 = (x) => new BigUint64Array(new Float64Array([x]).buffer)[0].toString(16).padStart(16, '0');

// The first sample whose bits differ, or -1.
function firstDifference(a, b) {
    const x = bits(a);
    const y = bits(b);
    if (x.length !== y.length) {
        return Math.min(x.length, y.length);
    }
    for (let i = 0; i < x.length; ++i) {
        if (x[i] !== y[i]) {
            return i;
        }
    }
    return -1;
}

function differing(a, b) {
    const x = bits(a);
    const y = bits(b);
    let n = 0;
    for (let i = 0; i < x.length; ++i) {
        n += x[i] !== y[i] ? 1 : 0;
    }
    return n;
}

// A case through the module: the changes at their blocks' first samples.
function render(plan, input) {
    const filter = new hs1.Hs1Filter(exports, plan.rate);
    const out = new Float32Array(input.length);
    let next = 0;
    hs1.renderMono(filter, input, out, plan.block, (b, f) => {
        for (; next < plan.changes.length && plan.changes[next][0] === b; ++next) {
            f.set(plan.changes[next][1], fromHex64(plan.changes[next][2]));
        }
    });
    filter.destroy();
    return out;
}

// Each case: the native output bit for bit; and where the flush-to-zero of
// the native build changes bits, that it is those bits the module gives.
for (const name of JSON.parse(readFileSync(join(refs, 'cases.json'), 'utf8'))) {
    const plan = JSON.parse(readFileSync(join(refs, `${name}.json`), 'utf8'));
    const input = floats(join(refs, `${name}.in.f32`));
    const expected = floats(join(refs, `${name}.out.f32`));
    const unflushed = floats(join(refs, `${name}.unflushed.f32`));
    const got = render(plan, input);
    const at = firstDifference(got, expected);
    const flushed = differing(expected, unflushed);
    check(`${name}: ${input.length} samples at ${plan.rate} Hz, ${plan.changes.length} changes, ` +
          `bit-identical to the native build (whose flush-to-zero changes ${flushed} of them)`,
          at < 0, at < 0 ? '' : `sample ${at} is ${hex(bits(got)[at])}, native ${hex(bits(expected)[at])}`);
}
// The reference must show the flush, or it would not test it.
{
    const expected = floats(join(refs, 'reference.out.f32'));
    const unflushed = floats(join(refs, 'reference.unflushed.f32'));
    check('the reference tail passes through the subnormal range, where flush-to-zero changes bits',
          differing(expected, unflushed) > 0);
}

// The mapping: the same doubles and the same held floats as native.
{
    const rows = JSON.parse(readFileSync(join(refs, 'mapping.json'), 'utf8'));
    const bad = [];
    for (const row of rows) {
        if (row.plainIn !== undefined) {
            const n = hs1.toNormalized(exports, row.index, fromHex64(row.plainIn));
            if (hex64(n) !== row.normalized) {
                bad.push(`${row.index}: plain ${fromHex64(row.plainIn)} gives ${hex64(n)}, native ${row.normalized}`);
            }
            continue;
        }
        const n = fromHex64(row.normalized);
        const plain = hs1.toPlain(exports, row.index, n);
        const filter = new hs1.Hs1Filter(exports, 48000);
        filter.set(row.index, n);
        const held = hex(new Uint32Array(new Float32Array([filter.value(row.index)]).buffer)[0]);
        filter.destroy();
        if (hex64(plain) !== row.plain || held !== row.held) {
            bad.push(`${row.index}: normalized ${n} gives ${hex64(plain)} held ${held}, native ${row.plain} held ${row.held}`);
        }
    }
    check(`mapping: ${rows.length} values of both parameters, bit for bit as native`, bad.length === 0,
          bad.join('; '));
}

// The text rules: typed texts read and values shown as the plug-in does.
{
    const texts = JSON.parse(readFileSync(join(refs, 'texts.json'), 'utf8'));
    const bad = [];
    for (const [index, text, plain] of texts.read) {
        const got = hs1.readValue(exports, index, text);
        if (hex64(got) !== plain) {
            bad.push(`${index} "${text}" reads ${got}, native ${fromHex64(plain)}`);
        }
    }
    for (const [index, plain, text] of texts.shown) {
        const got = hs1.formatValue(exports, index, fromHex64(plain));
        if (got !== text) {
            bad.push(`${index} ${fromHex64(plain)} shows "${got}", native "${text}"`);
        }
    }
    check(`text rules: ${texts.read.length} typed texts read and ${texts.shown.length} values shown as native`,
          bad.length === 0, bad.join('; '));
}

// Setting up: rates the filter cannot run at are refused; a NaN setting is
// refused and changes nothing.
{
    const refused = [0, -48000, NaN, Infinity].filter((rate) => exports.hs1_create(rate) !== 0);
    check('rates of zero, below zero, NaN and infinite are refused', refused.length === 0,
          `accepted ${refused.join(', ')}`);
    const filter = new hs1.Hs1Filter(exports, 48000);
    const changed = filter.set(hs1.CUTOFF, NaN);
    check('a NaN normalized value is refused and leaves the cutoff at its default',
          !changed && filter.value(hs1.CUTOFF) === 1000);
    filter.destroy();
}

// The demo: hs1-render's frames, bit for bit.
{
    const expected = floats(join(refs, 'demo.f32'));
    const [left, right] = hs1.demoSignal(exports, 48000);
    const got = new Float32Array(2 * left.length);
    for (let i = 0; i < left.length; ++i) {
        got[2 * i] = left[i];
        got[2 * i + 1] = right[i];
    }
    const at = firstDifference(got, expected);
    check(`demo signal: ${left.length} stereo frames at 48000 Hz, bit-identical to hs1-render's`, at < 0,
          at < 0 ? '' : `value ${at} is ${hex(bits(got)[at])}, native ${hex(bits(expected)[at])}`);
}

// The presets: the list of params/factory_presets.h, as the module has it.
{
    const presets = hs1.factoryPresets(exports);
    const listed = headerPresets().map((p) => p.join('|'));
    const got = presets.map((p) => `${p.label}|${p.cutoff}|${p.gain}`);
    check(`factory presets: the module's ${got.length} are the header's`,
          JSON.stringify(got) === JSON.stringify(listed), `${got.join(', ')} vs ${listed.join(', ')}`);
}

process.exitCode = failed() === 0 ? 0 : 1;
