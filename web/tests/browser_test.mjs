// SPDX-License-Identifier: MIT
// The page in Debian's headless Chromium:
//   node browser_test.mjs SITE_DIR REFERENCE_DIR HS1_RENDER PLUGIN OUT_DIR [firefox]
// Checks, each printed as a PASS or FAIL line: the page loads with no
// console error and no request beyond its own files; the controls, texts,
// presets, bypass and file input (picker and drop) work, with keyboard and
// labels; a reference rendered through the worklet in an OfflineAudioContext
// is bit-identical to the native build; the downloaded WAV equals
// hs1-render --float's (but for the time of writing in its PEAK chunk); the
// curve is drawn where the settings put it; the page fits a narrow window.
// Screenshots and downloads are kept in OUT_DIR.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launch } from './browser.mjs';
import { serve } from './serve.mjs';
import { check, failed, headerPresets } from './report.mjs';

const { analogShelfDb } = await import(new URL('../site/response.js', import.meta.url));

const [site, refs, render, plugin, out] = process.argv.slice(2, 7).map((p) => resolve(p));
// Chromium, or Firefox ESR where its name is given (it has no download
// control through puppeteer: its downloads are not checked).
const kind = process.argv[7] === 'firefox' ? 'firefox' : 'chromium';
rmSync(join(out, 'downloads'), { recursive: true, force: true });
mkdirSync(join(out, 'downloads'), { recursive: true });

async function guarded(what, body) {
    try {
        await body();
    } catch (e) {
        check(what, false, e.stack || String(e));
    }
}

const server = await serve({ '/ref/': refs, '/': site });
const { page, blocked, errors, close, browser } = await launch(server.origin, kind);
await page.setViewport({ width: 1000, height: 1400 });
if (kind === 'chromium') {
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior',
        { behavior: 'allow', downloadPath: join(out, 'downloads'), eventsEnabled: true });
}

await guarded('the page loads', async () => {
    await page.goto(`${server.origin}/index.html`);
    await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
    check('the page loads and its module starts', true);
});

// --- Controls ---------------------------------------------------------------

const value = (selector) => page.$eval(selector, (e) => e.value);
const attribute = (selector, name) => page.$eval(selector, (e, n) => e.getAttribute(n), name);
async function typeInto(selector, text) {
    await page.$eval(selector, (e) => {
        e.value = '';
    });
    await page.type(selector, text);
    await page.keyboard.press('Enter');
}

await guarded('controls', async () => {
    const typed = [
        ['#cutoff-text', '2.5 kHz', '2500.00 Hz'],
        ['#cutoff-text', '50000', '20000.00 Hz'],
        ['#cutoff-text', '440Hz', '440.00 Hz'],
        ['#gain-text', '-4.5 dB', '-4.50 dB'],
        ['#gain-text', '+6', '6.00 dB'],
        ['#gain-text', '-30', '-20.00 dB'],
    ];
    const wrong = [];
    for (const [field, text, shown] of typed) {
        await typeInto(field, text);
        const got = await value(field);
        if (got !== shown) {
            wrong.push(`${text} shows ${got}, not ${shown}`);
        }
    }
    check(`typed values read by the plug-in's text rules (units, clamping): ${typed.length} texts`,
        wrong.length === 0, wrong.join('; '));

    await typeInto('#gain-text', 'loud');
    check('a text that is no value is marked invalid and changes nothing',
        await attribute('#gain-text', 'aria-invalid') === 'true' &&
        await attribute('#gain-slider', 'aria-valuetext') === '-20.00 dB');

    // The keyboard moves the slider, and the text follows.
    await page.focus('#gain-slider');
    const before = Number(await value('#gain-slider'));
    for (let i = 0; i < 10; ++i) {
        await page.keyboard.press('ArrowRight');
    }
    const after = Number(await value('#gain-slider'));
    check('arrow keys move a slider and its text follows', after === before + 10 &&
        await value('#gain-text') === await attribute('#gain-slider', 'aria-valuetext'),
        `${before} -> ${after}`);

    // Every factory preset sets both texts to its values.
    const presets = await page.$$eval('#preset option', (options) =>
        options.filter((o) => o.value !== '').map((o) => [o.value, o.textContent]));
    const listed = headerPresets();
    const bad = [];
    for (const [i, [option, label]] of presets.entries()) {
        await page.select('#preset', option);
        const [name, cutoff, gain] = listed[i] || [];
        const shown = [await value('#cutoff-text'), await value('#gain-text')];
        if (label !== name || Number.parseFloat(shown[0]) !== Number(cutoff) ||
            Number.parseFloat(shown[1]) !== Number(gain)) {
            bad.push(`${label}: ${shown.join(', ')}`);
        }
    }
    check(`the presets menu holds the ${listed.length} factory presets and each sets both values`,
        presets.length === listed.length && bad.length === 0, bad.join('; '));

    await page.click('#bypass');
    const on = await attribute('#bypass', 'aria-pressed');
    await page.click('#bypass');
    check('bypass toggles, and says so to assistive technology',
        on === 'true' && await attribute('#bypass', 'aria-pressed') === 'false');

    // Labels and focus order.
    const unlabelled = await page.$$eval('input, select, button', (elements) =>
        elements.filter((e) => !(e.labels && e.labels.length > 0) && !e.getAttribute('aria-label') &&
            !(e.tagName === 'BUTTON' && e.textContent.trim())).map((e) => e.id || e.outerHTML));
    check('every control has a label', unlabelled.length === 0, unlabelled.join(', '));
    await page.click('h1');
    const order = [];
    for (let i = 0; i < 14; ++i) {
        await page.keyboard.press('Tab');
        order.push(await page.evaluate(() => document.activeElement.id ||
            `${document.activeElement.name}=${document.activeElement.value}`));
    }
    const expected = ['play', 'file', 'cutoff-slider', 'cutoff-text', 'gain-slider', 'gain-text',
        'preset', 'bypass', 'render'];
    const positions = expected.map((id) => order.indexOf(id));
    check('Tab visits the controls in reading order',
        positions.every((p, i) => p >= 0 && (i === 0 || p > positions[i - 1])), order.join(' '));
});

// --- The worklet, offline ---------------------------------------------------

// In the page: a case through the worklet in an OfflineAudioContext, each
// change as the float the filter takes, set at its quantum's first sample.
async function workletRender(name, bypass = 0) {
    return page.evaluate(async (caseName, bypassed) => {
        const hs1 = await import('./hs1.js');
        const get = async (path) => (await fetch(path)).arrayBuffer();
        const plan = await (await fetch(`ref/${caseName}.json`)).json();
        const input = new Float32Array(await get(`ref/${caseName}.in.f32`));
        const module = await WebAssembly.compile(await get('hs1.wasm'));
        const x = hs1.instantiate(module);
        const probe = new hs1.Hs1Filter(x, plan.rate);
        const context = new OfflineAudioContext(1, input.length, plan.rate);
        await context.audioWorklet.addModule('worklet.js');
        const node = new AudioWorkletNode(context, 'hs1', { numberOfInputs: 1, numberOfOutputs: 1,
            outputChannelCount: [1], processorOptions: { module } });
        node.parameters.get('bypass').value = bypassed;
        const bits = (text) => new Float64Array(new BigUint64Array([BigInt(`0x${text}`)]).buffer)[0];
        for (const [block, index, normalized] of plan.changes) {
            probe.set(index, bits(normalized));
            const param = node.parameters.get(index === 0 ? 'cutoff' : 'gain');
            param.setValueAtTime(probe.value(index), Math.max(0, (block * plan.block - 0.5) / plan.rate));
        }
        const buffer = context.createBuffer(1, input.length, plan.rate);
        buffer.copyToChannel(input, 0);
        const source = new AudioBufferSourceNode(context, { buffer });
        source.connect(node).connect(context.destination);
        source.start(0);
        const rendered = await context.startRendering();
        return Array.from(new Uint32Array(rendered.getChannelData(0).buffer));
    }, name, bypass);
}

const floats = (path) => {
    const bytes = readFileSync(path);
    return new Uint32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
};

await guarded('worklet reference', async () => {
    for (const name of ['reference', 'reference-44100', 'tail-35-80']) {
        const got = await workletRender(name);
        const expected = floats(join(refs, `${name}.out.f32`));
        const at = got.findIndex((b, i) => b !== expected[i]);
        check(`${name}: the worklet in an OfflineAudioContext, 128-sample quanta with the changes at ` +
            `their first samples, bit-identical to the native build (${expected.length} samples)`,
            got.length === expected.length && at < 0,
            `sample ${at}: ${got[at]?.toString(16)} vs ${expected[at]?.toString(16)}`);
    }
    // Bypassed: the input, at the loudness of what the filter plays. Three
    // seconds of noise at +12 dB above 1 kHz, the last one compared.
    const [wet, bypassed, dry] = await page.evaluate(async () => {
        const module = await WebAssembly.compile(await (await fetch('hs1.wasm')).arrayBuffer());
        const rate = 48000;
        const input = new Float32Array(3 * rate).map(() => Math.random() - 0.5);
        const run = async (bypass) => {
            const context = new OfflineAudioContext(1, input.length, rate);
            await context.audioWorklet.addModule('worklet.js');
            const node = new AudioWorkletNode(context, 'hs1', { outputChannelCount: [1],
                processorOptions: { module } });
            node.parameters.get('gain').value = 12;
            node.parameters.get('bypass').value = bypass;
            const buffer = context.createBuffer(1, input.length, rate);
            buffer.copyToChannel(input, 0);
            const source = new AudioBufferSourceNode(context, { buffer });
            source.connect(node).connect(context.destination);
            source.start(0);
            return Array.from((await context.startRendering()).getChannelData(0).subarray(2 * rate));
        };
        return [await run(0), await run(1), Array.from(input.subarray(2 * rate))];
    });
    const rms = (v) => Math.sqrt(v.reduce((sum, a) => sum + a * a, 0) / v.length);
    const ratioDb = 20 * Math.log10(rms(bypassed) / rms(wet));
    // Quantum by quantum, the bypassed output is the input times one factor.
    let worst = 0;
    for (let i = 0; i < dry.length; i += 128) {
        let bd = 0;
        let dd = 0;
        for (let j = i; j < i + 128; ++j) {
            bd += bypassed[j] * dry[j];
            dd += dry[j] * dry[j];
        }
        const k = bd / dd;
        const b = bypassed.slice(i, i + 128);
        worst = Math.max(worst, rms(b.map((v, j) => v - k * dry[i + j])) / rms(b));
    }
    check(`bypass plays the input level-matched to the filter (${ratioDb.toFixed(2)} dB apart), ` +
        `scaled, not filtered (residual ${(100 * worst).toFixed(3)} %)`, Math.abs(ratioDb) < 0.5 && worst < 0.01);
});

// --- Render and download ---------------------------------------------------------

function wavFile(path, channels, rate, bitsPerSample) {
    const frames = channels[0].length;
    const bytesPer = bitsPerSample / 8;
    const data = Buffer.alloc(frames * channels.length * bytesPer);
    for (let i = 0; i < frames; ++i) {
        channels.forEach((samples, c) => {
            const at = (i * channels.length + c) * bytesPer;
            if (bitsPerSample === 32) {
                data.writeFloatLE(samples[i], at);
            } else {
                data.writeInt16LE(Math.max(-32768, Math.min(32767, Math.round(samples[i] * 32768))), at);
            }
        });
    }
    const header = Buffer.alloc(44);
    header.write('RIFF', 0);
    header.writeUInt32LE(36 + data.length, 4);
    header.write('WAVEfmt ', 8);
    header.writeUInt32LE(16, 16);
    header.writeUInt16LE(bitsPerSample === 32 ? 3 : 1, 20);
    header.writeUInt16LE(channels.length, 22);
    header.writeUInt32LE(rate, 24);
    header.writeUInt32LE(rate * channels.length * bytesPer, 28);
    header.writeUInt16LE(channels.length * bytesPer, 32);
    header.writeUInt16LE(bitsPerSample, 34);
    header.write('data', 36);
    header.writeUInt32LE(data.length, 40);
    writeFileSync(path, Buffer.concat([header, data]));
}

let seed = 0x1234567;
const noise = () => {
    seed ^= seed << 13;
    seed ^= seed >>> 17;
    seed ^= seed << 5;
    return ((seed >>> 0) / 4294967296 - 0.5) * 0.8;
};

async function downloaded(before) {
    for (let i = 0; i < 200; ++i) {
        const files = readdirSync(join(out, 'downloads')).filter((f) => f.endsWith('.wav') && !before.includes(f));
        if (files.length > 0) {
            await new Promise((r) => setTimeout(r, 200));
            return join(out, 'downloads', files[0]);
        }
        await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error(`no download arrived; the page says: ${await page.$eval('#status', (e) => e.textContent)}`);
}

// The two files' bytes, but for the PEAK chunk's time of writing (bytes 4 to
// 7 of its body), which is the second each was written in.
function sameButTime(a, b) {
    const peak = a.indexOf('PEAK');
    if (peak < 0 || a.length !== b.length || b.indexOf('PEAK') !== peak) {
        return `sizes ${a.length} and ${b.length}, PEAK at ${peak} and ${b.indexOf('PEAK')}`;
    }
    for (let i = 0; i < a.length; ++i) {
        if (a[i] !== b[i] && !(i >= peak + 12 && i < peak + 16)) {
            return `byte ${i} differs: ${a[i]} vs ${b[i]}`;
        }
    }
    return '';
}

async function renderAndCompare(what, settings, inputPath) {
    await typeInto('#cutoff-text', settings[0]);
    await typeInto('#gain-text', settings[1]);
    const before = readdirSync(join(out, 'downloads'));
    await page.click('#render');
    const file = await downloaded(before);
    const reference = join(out, `${what.replace(/\W+/g, '-')}-hs1-render.wav`);
    execFileSync(render, ['--plugin', plugin, '--float', '--set', `Cutoff=${settings[0]}`,
        '--set', `Gain=${settings[1]}`, ...(inputPath ? [inputPath] : []), '-o', reference],
    { stdio: 'pipe' });
    const difference = sameButTime(readFileSync(file), readFileSync(reference));
    check(`${what}: the downloaded WAV equals hs1-render --float's with Cutoff ${settings[0]}, ` +
        `Gain ${settings[1]}, byte for byte but for the PEAK chunk's time`, difference === '', difference);
}

await guarded('render and download', async () => {
    if (kind !== 'chromium') {
        console.log(`skipped: render and download in ${kind} (puppeteer cannot direct its downloads)`);
        return;
    }
    await renderAndCompare('the demo', ['2000', '6']);
    // Files through the picker: stereo float and mono 16-bit, at 44100 Hz.
    const stereo = join(out, 'stereo-float.wav');
    wavFile(stereo, [Array.from({ length: 44100 }, noise), Array.from({ length: 44100 }, noise)], 44100, 32);
    const mono = join(out, 'mono-16.wav');
    wavFile(mono, [Array.from({ length: 30000 }, noise)], 44100, 16);
    for (const [path, settings] of [[stereo, ['3000', '-4.5']], [mono, ['150', '12']]]) {
        const input = await page.$('#file');
        await input.uploadFile(path);
        await page.waitForFunction(() => document.getElementById('file-name').textContent !== '' &&
            document.getElementById('source-file').checked);
        await renderAndCompare(path.split('/').pop(), settings, path);
        await page.evaluate(() => {
            document.getElementById('file-name').textContent = '';
        });
    }
    // A file dropped on the page is taken as the picker's is.
    const dropped = await page.evaluate(async () => {
        const bytes = await (await fetch('ref/constant.in.f32')).arrayBuffer();
        const header = new DataView(new ArrayBuffer(44));
        const put = (at, text) => [...text].forEach((c, i) => header.setUint8(at + i, c.charCodeAt(0)));
        put(0, 'RIFF');
        header.setUint32(4, 36 + bytes.byteLength, true);
        put(8, 'WAVEfmt ');
        header.setUint32(16, 16, true);
        header.setUint16(20, 3, true);
        header.setUint16(22, 1, true);
        header.setUint32(24, 48000, true);
        header.setUint32(28, 192000, true);
        header.setUint16(32, 4, true);
        header.setUint16(34, 32, true);
        put(36, 'data');
        header.setUint32(40, bytes.byteLength, true);
        const transfer = new DataTransfer();
        transfer.items.add(new File([header.buffer, bytes], 'dropped.wav', { type: 'audio/wav' }));
        document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer,
            bubbles: true, cancelable: true }));
        for (let i = 0; i < 100 && !document.getElementById('file-name').textContent; ++i) {
            await new Promise((r) => setTimeout(r, 50));
        }
        return document.getElementById('file-name').textContent;
    });
    check('a file dropped on the page becomes the source', dropped.startsWith('dropped.wav: 1 channel, 3.00 s'),
        dropped);
    await page.click('input[value="demo"]');
});

// --- The curve ------------------------------------------------------------------

// Where the drawn curve and cutoff line are, read off the canvas's pixels.
async function readPlot() {
    return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
        const canvas = document.getElementById('response');
        const plot = JSON.parse(canvas.dataset.plot);
        const { width, height } = canvas;
        const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
        const near = (i, [r, g, b]) => Math.abs(data[i] - r) + Math.abs(data[i + 1] - g) +
            Math.abs(data[i + 2] - b) < 60;
        const span = Math.log10(plot.nyquist) - Math.log10(20);
        const xOf = (hz) => plot.left + ((Math.log10(hz) - Math.log10(20)) / span) * (plot.right - plot.left);
        const hzOf = (x) => 20 * Math.pow(10, ((x - plot.left) / (plot.right - plot.left)) * span);
        const dbOf = (y) => 24 - ((y - plot.top) / (plot.bottom - plot.top)) * 48;
        // The cutoff: the column with most pixels of its colour.
        let best = 0;
        let bestX = -1;
        for (let x = Math.ceil(plot.left); x < plot.right; ++x) {
            let n = 0;
            for (let y = Math.ceil(plot.top); y < plot.bottom; ++y) {
                n += near(4 * (y * width + x), [0x7a, 0x3d, 0xb8]) ? 1 : 0;
            }
            if (n > best) {
                best = n;
                bestX = x;
            }
        }
        // The shelf: the mean height of the curves' pixels around 16 kHz (the
        // dashed analog curve lies over the measured one there).
        const x0 = Math.round(xOf(16000));
        let sum = 0;
        let count = 0;
        for (let x = x0 - 15; x <= x0 + 15; ++x) {
            for (let y = Math.ceil(plot.top); y < plot.bottom; ++y) {
                const i = 4 * (y * width + x);
                if (near(i, [0x1f, 0x5f, 0xbf]) || near(i, [0xd0, 0x65, 0x1b])) {
                    sum += y;
                    ++count;
                }
            }
        }
        resolve({ cutoffHz: hzOf(bestX + 0.5), shelfDb: count ? dbOf(sum / count) : NaN, plot });
    })));
}

await guarded('curve', async () => {
    const shots = [];
    for (const [cutoff, gain] of [['300', '12'], ['5000', '-9']]) {
        await typeInto('#cutoff-text', cutoff);
        await typeInto('#gain-text', gain);
        const seen = await readPlot();
        shots.push(await (await page.$('#response')).screenshot({ path: join(out, `curve-${cutoff}-${gain}.png`) }));
        const shelf = analogShelfDb(16000, Number(cutoff), Number(gain));
        check(`curve at ${cutoff} Hz, ${gain} dB: the cutoff line at ${seen.cutoffHz.toFixed(0)} Hz, ` +
            `the curve at 16 kHz at ${seen.shelfDb.toFixed(2)} dB (the shelf's ${shelf.toFixed(2)} dB)`,
            Math.abs(seen.cutoffHz / Number(cutoff) - 1) < 0.03 && Math.abs(seen.shelfDb - shelf) < 0.5);
    }
    check('screenshots of the curve at two settings differ', !shots[0].equals(shots[1]));
});

// --- Playing --------------------------------------------------------------------

await guarded('playing', async () => {
    // Whether this browser's headless audio runs at all: a bare context's
    // clock, with nothing of ours in it.
    const clock = await page.evaluate(async () => {
        const context = new AudioContext();
        const wait = (ms) => new Promise((r) => setTimeout(r, ms));
        await Promise.race([context.resume().catch(() => null), wait(500)]);
        await wait(500);
        const time = context.currentTime;
        context.close().catch(() => null);
        return time;
    });
    if (clock === 0) {
        console.log(`skipped: playing in ${kind} (its headless audio does not run: a bare AudioContext's clock stays at 0)`);
        return;
    }
    await page.click('#play');
    await new Promise((r) => setTimeout(r, 1500));
    const level = Number(await value('#meter-left'));
    const state = await page.evaluate(() => document.getElementById('play').getAttribute('aria-pressed'));
    await page.screenshot({ path: join(out, 'page-playing.png'), fullPage: true });
    check(`Play plays the demo through the worklet: the meter shows ${level.toFixed(1)} dB`,
        state === 'true' && level > -40);
    await page.click('#play');
});

// --- Narrow, errors, requests ---------------------------------------------------

await guarded('narrow', async () => {
    await page.setViewport({ width: 360, height: 800 });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    await page.screenshot({ path: join(out, 'page-narrow.png'), fullPage: true });
    check(`in a 360-pixel window nothing scrolls sideways (${width} px wide)`, width <= 360);
});

check('no console error or uncaught exception', errors.length === 0, errors.join(' | '));
check('no request beyond the page\'s own files', blocked.length === 0, blocked.join(', '));
check(`every request went to the page's own server (${server.requests.length} requests)`,
    server.requests.every((p) => p.startsWith('/')));
// The blocking itself: a request outside is stopped and seen.
const outside = 'http://outside.invalid/probe';
await page.evaluate((url) => fetch(url).catch(() => null), outside);
check('a request outside the page is blocked and reported', blocked.includes(outside));

await close();
await server.close();
process.exitCode = failed() === 0 ? 0 : 1;
