// SPDX-License-Identifier: MIT
// The page: the filter module in the main thread (mapping, texts, the
// response curve, offline renders) and in an audio worklet (playback).
import * as hs1 from './hs1.js';
import { drawResponse, analogShelfDb, impulseResponse, magnitudesDb, logSpacedFrequencies,
    lowestHz, plotPoints } from './response.js';
import { floatWav, readWav, statedRate } from './wav.js';

const $ = (id) => document.getElementById(id);
const status = (text) => {
    $('status').textContent = text;
};

const module = await WebAssembly.compile(await (await fetch('hs1.wasm')).arrayBuffer());
const x = (await WebAssembly.instantiate(module, {})).exports;
x._initialize();
const parameters = hs1.parameters(x);
const presets = hs1.factoryPresets(x);

// The settings, as normalized values (the plug-in's host side), and the
// plain floats the filter takes from them (its audio side).
const normalized = parameters.map((p) => hs1.toNormalized(x, p.index, p.def));
const probe = new hs1.Hs1Filter(x, 48000);
const held = () => [hs1.CUTOFF, hs1.GAIN].map((i) => probe.value(i));

// Playback: made at the first press of Play (browsers start audio on a
// gesture only).
let context = null;
let node = null;
let analysers = null;
let source = null;
let playing = false;
// The sources, decoded or made at the playback rate, and what a render takes.
let demoBuffer = null;
let userFile = null; // { name, rate, channels, buffer }

const sliders = [$('cutoff-slider'), $('gain-slider')];
const texts = [$('cutoff-text'), $('gain-text')];
const sliderSteps = 1000;

function showSettings() {
    const plain = held();
    for (const p of parameters) {
        const text = hs1.formatValue(x, p.index, plain[p.index]);
        sliders[p.index].value = String(Math.round(normalized[p.index] * sliderSteps));
        sliders[p.index].setAttribute('aria-valuetext', text);
        if (document.activeElement !== texts[p.index]) {
            texts[p.index].value = text;
        }
        texts[p.index].removeAttribute('aria-invalid');
    }
}

// One parameter to a normalized value: the filter's probe maps it, the
// worklet gets the float it maps to at the next quantum.
function setNormalized(index, value) {
    normalized[index] = value;
    probe.set(index, value);
    if (node) {
        const param = node.parameters.get(index === hs1.CUTOFF ? 'cutoff' : 'gain');
        param.setValueAtTime(probe.value(index), context.currentTime);
    }
    showSettings();
    scheduleCurve();
}

function setPlain(index, plain) {
    setNormalized(index, hs1.toNormalized(x, index, plain));
}

for (const p of parameters) {
    sliders[p.index].addEventListener('input', () => {
        setNormalized(p.index, Number(sliders[p.index].value) / sliderSteps);
        $('preset').value = '';
    });
    const take = () => {
        const plain = hs1.readValue(x, p.index, texts[p.index].value.trim());
        if (Number.isNaN(plain)) {
            texts[p.index].setAttribute('aria-invalid', 'true');
            status(`${p.name}: "${texts[p.index].value}" is not a value; ` +
                $(`${p.name.toLowerCase()}-hint`).textContent);
            return;
        }
        $('preset').value = '';
        setPlain(p.index, plain);
        texts[p.index].value = hs1.formatValue(x, p.index, held()[p.index]);
    };
    texts[p.index].addEventListener('change', take);
    texts[p.index].addEventListener('keydown', (event) => {
        if (event.key === 'Enter') {
            take();
        }
    });
}

presets.forEach((preset, i) => {
    const option = document.createElement('option');
    option.value = String(i);
    option.textContent = preset.label;
    $('preset').append(option);
});
$('preset').addEventListener('change', () => {
    const preset = presets[Number($('preset').value)];
    if (preset) {
        setPlain(hs1.CUTOFF, preset.cutoff);
        setPlain(hs1.GAIN, preset.gain);
        status(`Preset "${preset.label}"`);
    }
});

$('bypass').addEventListener('click', () => {
    const on = $('bypass').getAttribute('aria-pressed') !== 'true';
    $('bypass').setAttribute('aria-pressed', String(on));
    if (node) {
        node.parameters.get('bypass').setValueAtTime(on ? 1 : 0, context.currentTime);
    }
    status(on ? 'Bypassed, level-matched' : 'Filter on');
});

// --- The response curve ------------------------------------------------------

const canvas = $('response');
let curve = null;
let curveWanted = true;

function scheduleCurve() {
    curveWanted = true;
    if (!playing) {
        requestAnimationFrame(frame);
    }
}

function computeCurve(rate) {
    const [cutoff, gain] = held();
    const frequencies = logSpacedFrequencies(lowestHz, rate / 2, plotPoints);
    const h = impulseResponse(x, rate, normalized[0], normalized[1]);
    return {
        nyquist: rate / 2, cutoff, gain, frequencies,
        measured: magnitudesDb(h, frequencies, rate),
        analog: frequencies.map((f) => analogShelfDb(f, cutoff, gain)),
    };
}

function sizeCanvas() {
    const scale = window.devicePixelRatio || 1;
    const width = Math.round(canvas.clientWidth * scale);
    const height = Math.round(canvas.clientHeight * scale);
    if (width > 0 && (canvas.width !== width || canvas.height !== height)) {
        canvas.width = width;
        canvas.height = height;
        return true;
    }
    return false;
}

let spectrum = null;
function frame() {
    const resized = sizeCanvas();
    if (curveWanted) {
        curve = computeCurve(context ? context.sampleRate : 48000);
        curveWanted = false;
        canvas.setAttribute('aria-label', `Response curve: about ${curve.gain.toFixed(1)} dB above ` +
            `${Math.round(curve.cutoff)} Hz, 0 dB well below it`);
    }
    let binHz = 0;
    if (playing && analysers) {
        spectrum = spectrum || new Float32Array(analysers.mix.frequencyBinCount);
        analysers.mix.getFloatFrequencyData(spectrum);
        binHz = context.sampleRate / analysers.mix.fftSize;
        showLevels();
    }
    const g = drawResponse(canvas, curve, playing ? spectrum : null, binHz);
    canvas.dataset.plot = JSON.stringify({ left: g.left, right: g.right, top: g.top,
        bottom: g.bottom, nyquist: g.nyquist, cutoff: curve.cutoff, gain: curve.gain });
    if (playing) {
        requestAnimationFrame(frame);
    }
    return resized;
}
window.addEventListener('resize', () => requestAnimationFrame(frame));

// --- Levels --------------------------------------------------------------------

let levelBuffer = null;
function showLevels() {
    levelBuffer = levelBuffer || new Float32Array(analysers.left.fftSize);
    for (const [analyser, meter, output] of [[analysers.left, 'meter-left', 'level-left'],
        [analysers.right, 'meter-right', 'level-right']]) {
        analyser.getFloatTimeDomainData(levelBuffer);
        let peak = 0;
        for (const v of levelBuffer) {
            peak = Math.max(peak, Math.abs(v));
        }
        const db = peak > 0 ? 20 * Math.log10(peak) : -Infinity;
        $(meter).value = Math.max(-60, db);
        $(output).textContent = db > -100 ? `${db.toFixed(1)} dB` : '−∞ dB';
    }
}

// --- Playback ------------------------------------------------------------------

async function startAudio() {
    context = new AudioContext();
    await context.audioWorklet.addModule('worklet.js');
    node = new AudioWorkletNode(context, 'hs1', {
        numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [2],
        processorOptions: { module },
    });
    const [cutoff, gain] = held();
    node.parameters.get('cutoff').value = cutoff;
    node.parameters.get('gain').value = gain;
    node.parameters.get('bypass').value = $('bypass').getAttribute('aria-pressed') === 'true' ? 1 : 0;
    const splitter = context.createChannelSplitter(2);
    analysers = {
        left: new AnalyserNode(context, { fftSize: 2048 }),
        right: new AnalyserNode(context, { fftSize: 2048 }),
        mix: new AnalyserNode(context, { fftSize: 8192, smoothingTimeConstant: 0.8 }),
    };
    node.connect(context.destination);
    node.connect(splitter);
    splitter.connect(analysers.left, 0);
    splitter.connect(analysers.right, 1);
    node.connect(analysers.mix);
    demoBuffer = makeBuffer(context, hs1.demoSignal(x, context.sampleRate), context.sampleRate);
    if (userFile && !userFile.buffer) {
        userFile.buffer = makeBuffer(context, userFile.channels, userFile.rate);
    }
    curveWanted = true;
}

function makeBuffer(ctx, channels, rate) {
    const buffer = ctx.createBuffer(channels.length, channels[0].length, rate);
    channels.forEach((samples, c) => buffer.copyToChannel(samples, c));
    return buffer;
}

function chosenSource() {
    return document.querySelector('input[name="source"]:checked').value;
}

function startSource() {
    if (source) {
        source.stop();
        source.disconnect();
    }
    const buffer = chosenSource() === 'file' && userFile ? userFile.buffer : demoBuffer;
    source = new AudioBufferSourceNode(context, { buffer, loop: true });
    source.connect(node);
    source.start();
}

async function play(on) {
    if (on && !context) {
        await startAudio();
    }
    if (context && context.state === 'suspended') {
        await context.resume();
    }
    playing = on;
    if (on) {
        startSource();
    } else if (source) {
        source.stop();
        source.disconnect();
        source = null;
    }
    $('play').setAttribute('aria-pressed', String(on));
    $('play').textContent = on ? 'Stop' : 'Play';
    requestAnimationFrame(frame);
}
$('play').addEventListener('click', () => play(!playing).catch((e) => status(`Cannot play: ${e.message}`)));
for (const radio of document.querySelectorAll('input[name="source"]')) {
    radio.addEventListener('change', () => {
        if (playing) {
            startSource();
        }
    });
}

// --- The user's file -----------------------------------------------------------

// The file's channels at its own rate: WAV read as hs1-render reads it,
// anything else decoded by the browser at the rate the file states (or 48000
// Hz where it states none the page can read).
async function decodeFile(bytes) {
    const wav = readWav(bytes);
    if (wav) {
        return wav;
    }
    const rate = statedRate(bytes) || 48000;
    const buffer = await new OfflineAudioContext(1, 1, rate).decodeAudioData(bytes.slice(0));
    const channels = [];
    for (let c = 0; c < buffer.numberOfChannels; ++c) {
        channels.push(buffer.getChannelData(c));
    }
    return { rate, channels };
}

async function takeFile(file) {
    let decoded;
    try {
        decoded = await decodeFile(await file.arrayBuffer());
    } catch (e) {
        status(`Your browser cannot decode ${file.name}`);
        return;
    }
    userFile = { name: file.name, ...decoded, buffer: null };
    const count = decoded.channels.length;
    $('file-name').textContent = `${file.name}: ${count} channel${count === 1 ? '' : 's'}, ` +
        `${(decoded.channels[0].length / decoded.rate).toFixed(2)} s at ${decoded.rate} Hz`;
    $('source-file').disabled = false;
    $('source-file').checked = true;
    status(`${file.name} plays when you press Play`);
    if (context) {
        userFile.buffer = makeBuffer(context, decoded.channels, decoded.rate);
        if (playing) {
            startSource();
        }
    }
}

$('file').addEventListener('change', () => {
    if ($('file').files.length > 0) {
        takeFile($('file').files[0]);
    }
});
const drop = $('drop');
drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    if (event.dataTransfer.files.length > 0) {
        takeFile(event.dataTransfer.files[0]);
    }
});

// --- Render and download ---------------------------------------------------------

// The source's channels at their own rate: the file as decodeFile read it,
// or the demo as hs1-render makes it, at 48000 Hz.
function renderSource() {
    if (chosenSource() === 'file' && userFile) {
        return { name: userFile.name.replace(/\.[^.]*$/, ''), rate: userFile.rate, channels: userFile.channels };
    }
    return { name: 'demo', rate: 48000, channels: hs1.demoSignal(x, 48000) };
}

// Each channel through a filter of its own, started at the settings.
export function renderChannels(channels, rate, settings) {
    return channels.map((samples) => {
        const filter = new hs1.Hs1Filter(x, rate);
        filter.set(hs1.CUTOFF, settings[0]);
        filter.set(hs1.GAIN, settings[1]);
        filter.reset();
        const out = new Float32Array(samples.length);
        hs1.renderMono(filter, samples, out, filter.blockMax);
        filter.destroy();
        return out;
    });
}

$('render').addEventListener('click', async () => {
    try {
        status('Rendering…');
        const { name, rate, channels } = renderSource();
        const wav = floatWav(renderChannels(channels, rate, normalized), rate);
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([wav], { type: 'audio/wav' }));
        link.download = `${name}-hs1.wav`;
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
        status(`Rendered ${link.download}: ${channels.length} channel` +
            `${channels.length === 1 ? '' : 's'} at ${rate} Hz`);
    } catch (e) {
        status(`Cannot render: ${e.message}`);
    }
});

showSettings();
requestAnimationFrame(frame);
document.body.dataset.ready = 'true';
