// SPDX-License-Identifier: MIT
// The filter module as JavaScript sees it: one instance of the WebAssembly
// module, and filters made in its memory. Used by the page, its audio
// worklet and the module's tests alike; it needs nothing but WebAssembly.

// The module imports nothing; its memory has a fixed size, so views of it
// never go stale.
export function instantiate(module) {
    const exports = new WebAssembly.Instance(module, {}).exports;
    exports._initialize();
    return exports;
}

export const parameterCount = 2;
export const CUTOFF = 0;
export const GAIN = 1;

// One mono filter: write up to blockMax samples into `input`, call
// process(count), read `output`.
export class Hs1Filter {
    constructor(exports, rate) {
        this.x = exports;
        this.ptr = exports.hs1_create(rate);
        if (this.ptr === 0) {
            throw new RangeError(`the filter cannot run at ${rate} Hz`);
        }
        this.blockMax = exports.hs1_block_max();
        const buffer = exports.memory.buffer;
        this.input = new Float32Array(buffer, exports.hs1_input(this.ptr), this.blockMax);
        this.output = new Float32Array(buffer, exports.hs1_output(this.ptr), this.blockMax);
    }

    // A normalized value, taken as the plug-in takes a host's; true when it
    // changed. It reaches the filter at the next block's first sample.
    set(index, normalized) {
        return this.x.hs1_set(this.ptr, index, normalized) !== 0;
    }

    setPlain(index, plain) {
        return this.x.hs1_set_plain(this.ptr, index, plain) !== 0;
    }

    // The plain value (a float) the filter has.
    value(index) {
        return this.x.hs1_value(this.ptr, index);
    }

    reset() {
        this.x.hs1_reset(this.ptr);
    }

    process(count) {
        this.x.hs1_process(this.ptr, count);
    }

    destroy() {
        this.x.hs1_destroy(this.ptr);
        this.ptr = 0;
    }
}

export function toPlain(exports, index, normalized) {
    return exports.hs1_to_plain(index, normalized);
}

export function toNormalized(exports, index, plain) {
    return exports.hs1_to_normalized(index, plain);
}

function cString(exports, pointer) {
    const bytes = new Uint8Array(exports.memory.buffer, pointer);
    return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
}

// The factory presets: label and plain values.
export function factoryPresets(exports) {
    const presets = [];
    for (let i = 0; i < exports.hs1_preset_count(); ++i) {
        presets.push({
            label: cString(exports, exports.hs1_preset_label(i)),
            cutoff: exports.hs1_preset_cutoff(i),
            gain: exports.hs1_preset_gain(i),
        });
    }
    return presets;
}

// `samples` (a Float32Array) through `filter` in blocks of `block` samples,
// into `out`; `changes(blockIndex, filter)` may set parameters before each.
export function renderMono(filter, samples, out, block, changes) {
    for (let start = 0, b = 0; start < samples.length; start += block, ++b) {
        if (changes) {
            changes(b, filter);
        }
        const count = Math.min(block, samples.length - start);
        filter.input.set(samples.subarray(start, start + count));
        filter.process(count);
        out.set(filter.output.subarray(0, count), start);
    }
}

// The demo signal, the same frames as hs1-render's: [left, right] at `rate`.
export function demoSignal(exports, rate) {
    const frames = exports.hs1_demo_start(rate);
    const left = new Float32Array(frames);
    const right = new Float32Array(frames);
    const chunk = exports.hs1_block_max();
    const view = new Float32Array(exports.memory.buffer, exports.hs1_demo_frames(), 2 * chunk);
    for (let at = 0; at < frames; ) {
        const n = exports.hs1_demo_read(chunk);
        for (let i = 0; i < n; ++i) {
            left[at + i] = view[2 * i];
            right[at + i] = view[2 * i + 1];
        }
        at += n;
    }
    return [left, right];
}

function writeText(exports, text) {
    const capacity = exports.hs1_text_capacity();
    const bytes = new TextEncoder().encode(text);
    const view = new Uint8Array(exports.memory.buffer, exports.hs1_text(), capacity);
    if (bytes.length >= capacity) {
        return false;
    }
    view.set(bytes);
    view[bytes.length] = 0;
    return true;
}

// The plug-in's text of a plain value, with its unit: "1000.00 Hz".
export function formatValue(exports, index, plain) {
    exports.hs1_format(index, plain);
    return cString(exports, exports.hs1_text());
}

// A typed value read as the plug-in reads one ("2 kHz", "-3dB"), clamped to
// the range; NaN for a text that is no value.
export function readValue(exports, index, text) {
    return writeText(exports, text) ? exports.hs1_read(index) : NaN;
}

// Name, unit, lowest, highest and default of each parameter.
export function parameters(exports) {
    return [CUTOFF, GAIN].map((index) => ({
        index,
        name: cString(exports, exports.hs1_name(index)),
        unit: cString(exports, exports.hs1_unit(index)),
        min: exports.hs1_range(index, 0),
        max: exports.hs1_range(index, 1),
        def: exports.hs1_range(index, 2),
    }));
}
