// SPDX-License-Identifier: MIT
// The web module's speed, measured in one run against the native build:
//   node web_bench.mjs SITE_DIR NATIVE_TIMING
//   1. in node, the module's filter per sample at 128-sample blocks (with
//      the copies in and out a worklet makes) over native dspProcess, steady
//      and gliding, rounds alternating, the fastest of each kept (goal: at
//      most 1.5 times);
//   2. in headless Chromium, the worklet's time per render quantum at
//      48 kHz (an OfflineAudioContext through it, less one through a worklet
//      that only copies), as a share of the quantum's 2.67 ms (goal: < 2 %);
//   3. the sizes of the module and of the page.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { importPageModule } from '../web/tests/report.mjs';

const [site, native] = process.argv.slice(2).map((p) => resolve(p));
const hs1 = await importPageModule(join(site, 'hs1.js'));
const exports = hs1.instantiate(new WebAssembly.Module(readFileSync(join(site, 'hs1.wasm'))));
const rate = 48000;
const seconds = 10;
const rounds = 5;

const input = new Float32Array(seconds * rate);
let noise = 0x2545F491;
for (let i = 0; i < input.length; ++i) {
    noise ^= noise << 13;
    noise ^= noise >>> 17;
    noise ^= noise << 5;
    input[i] = (noise >>> 0) / 4294967296 - 0.5;
}
const output = new Float32Array(input.length);
// The blocks' views, made before timing, as a worklet is handed its own.
const inBlocks = [];
const outBlocks = [];
for (let at = 0; at < input.length; at += 128) {
    inBlocks.push(input.subarray(at, at + 128));
    outBlocks.push(output.subarray(at, at + 128));
}

function moduleNsPerSample(gliding) {
    const filter = new hs1.Hs1Filter(exports, rate);
    const quantumIn = filter.input.subarray(0, 128);
    const quantumOut = filter.output.subarray(0, 128);
    const start = process.hrtime.bigint();
    for (let block = 0; block < inBlocks.length; ++block) {
        if (gliding && block % 8 === 0) {
            const n = block % 16 === 0 ? 0.7 : 0.3;
            filter.set(hs1.CUTOFF, n);
            filter.set(hs1.GAIN, n);
        }
        quantumIn.set(inBlocks[block]);
        filter.process(128);
        outBlocks[block].set(quantumOut);
    }
    const elapsed = Number(process.hrtime.bigint() - start);
    filter.destroy();
    return elapsed / input.length;
}

const best = { steady: [Infinity, Infinity], gliding: [Infinity, Infinity] };
moduleNsPerSample(false); // the engine's optimising compiler, before timing
for (let r = 0; r < rounds; ++r) {
    for (const mode of ['steady', 'gliding']) {
        const n = Number(execFileSync(native, [mode, String(seconds), '1'], { encoding: 'utf8' }));
        best[mode][0] = Math.min(best[mode][0], n);
        best[mode][1] = Math.min(best[mode][1], moduleNsPerSample(mode === 'gliding'));
    }
}
for (const mode of ['steady', 'gliding']) {
    const [n, m] = best[mode];
    console.log(`node ${process.version}, ${mode}: module ${m.toFixed(2)} ns/sample, native dspProcess ` +
        `${n.toFixed(2)} ns/sample: ${(m / n).toFixed(2)}x (goal at most 1.5x)`);
}

// The worklet in Chromium.
const { launch } = await import(new URL('../web/tests/browser.mjs', import.meta.url));
const { serve } = await import(new URL('../web/tests/serve.mjs', import.meta.url));
const server = await serve({ '/': site });
const { page, close } = await launch(server.origin);
await page.goto(`${server.origin}/index.html`);
await page.waitForSelector('body[data-ready="true"]');
const timing = await page.evaluate(async (renderSeconds) => {
    const module = await WebAssembly.compile(await (await fetch('hs1.wasm')).arrayBuffer());
    const copier = URL.createObjectURL(new Blob([`registerProcessor('copy', class extends AudioWorkletProcessor {
        process(inputs, outputs) { if (inputs[0].length) outputs[0][0].set(inputs[0][0]); return true; } });`],
    { type: 'text/javascript' }));
    const frames = renderSeconds * 48000;
    const noise = new Float32Array(frames).map(() => Math.random() - 0.5);
    const run = async (name) => {
        const context = new OfflineAudioContext(1, frames, 48000);
        await context.audioWorklet.addModule(name === 'hs1' ? 'worklet.js' : copier);
        const node = new AudioWorkletNode(context, name, { outputChannelCount: [1],
            processorOptions: { module } });
        if (name === 'hs1') {
            // Gliding all the way: a new cutoff every 8 quanta.
            const cutoff = node.parameters.get('cutoff');
            for (let q = 0; q < frames / 128; q += 8) {
                cutoff.setValueAtTime(q % 16 === 0 ? 3000 : 300, (q * 128) / 48000);
            }
        }
        const buffer = context.createBuffer(1, frames, 48000);
        buffer.copyToChannel(noise, 0);
        const source = new AudioBufferSourceNode(context, { buffer });
        source.connect(node).connect(context.destination);
        source.start(0);
        const start = performance.now();
        await context.startRendering();
        return performance.now() - start;
    };
    const times = { hs1: Infinity, copy: Infinity };
    for (let r = 0; r < 5; ++r) {
        for (const name of ['copy', 'hs1']) {
            times[name] = Math.min(times[name], await run(name));
        }
    }
    return { ...times, quanta: frames / 128 };
}, 20);
await close();
await server.close();
const budgetMs = (128 / 48000) * 1000;
const perQuantum = (timing.hs1 - timing.copy) / timing.quanta;
const whole = timing.hs1 / timing.quanta;
console.log(`Chromium worklet, gliding: ${(perQuantum * 1000).toFixed(2)} us per quantum beyond a copying ` +
    `worklet, ${((100 * perQuantum) / budgetMs).toFixed(3)} % of the ${budgetMs.toFixed(3)} ms budget at 48 kHz ` +
    `(goal < 2 %); the whole offline graph ${((100 * whole) / budgetMs).toFixed(3)} %`);

const sizes = readdirSync(site).map((f) => [f, statSync(join(site, f)).size]);
const total = sizes.reduce((s, [, n]) => s + n, 0);
console.log(`sizes: ${sizes.map(([f, n]) => `${f} ${n}`).join(', ')}; together ${total} bytes`);
