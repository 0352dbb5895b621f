// SPDX-License-Identifier: MIT
// A 32-bit float WAV file laid out as hs1-render writes one (through
// libsndfile): RIFF, a 16-byte fmt chunk of IEEE float samples, fact (the
// frame count), PEAK (each channel's first largest magnitude and its frame,
// with the time of writing) and data.
export function floatWav(channels, rate, seconds = Math.floor(Date.now() / 1000)) {
    const count = channels.length;
    const frames = channels[0].length;
    const header = 12 + 24 + 12 + (16 + 8 * count) + 8;
    const bytes = new ArrayBuffer(header + frames * count * 4);
    const view = new DataView(bytes);
    let at = 0;
    const tag = (text) => {
        for (const c of text) {
            view.setUint8(at++, c.charCodeAt(0));
        }
    };
    const u32 = (value) => {
        view.setUint32(at, value, true);
        at += 4;
    };
    const u16 = (value) => {
        view.setUint16(at, value, true);
        at += 2;
    };
    tag('RIFF');
    u32(bytes.byteLength - 8);
    tag('WAVE');
    tag('fmt ');
    u32(16);
    u16(3); // IEEE float
    u16(count);
    u32(rate);
    u32(rate * count * 4);
    u16(count * 4);
    u16(32);
    tag('fact');
    u32(4);
    u32(frames);
    tag('PEAK');
    u32(8 + 8 * count);
    u32(1); // version
    u32(seconds);
    for (const samples of channels) {
        let peak = 0;
        let position = 0;
        for (let i = 0; i < frames; ++i) {
            if (Math.abs(samples[i]) > peak) {
                peak = Math.abs(samples[i]);
                position = i;
            }
        }
        view.setFloat32(at, peak, true);
        at += 4;
        u32(position);
    }
    tag('data');
    u32(frames * count * 4);
    for (let i = 0; i < frames; ++i) {
        for (const samples of channels) {
            view.setFloat32(at, samples[i], true);
            at += 4;
        }
    }
    return bytes;
}

// The sample rate a WAV (RIFF, RF64) or FLAC file states, or 0 for others.
export function statedRate(bytes) {
    const view = new DataView(bytes);
    const text = (at, n) => String.fromCharCode(...new Uint8Array(bytes, at, n));
    if (bytes.byteLength >= 12 && (text(0, 4) === 'RIFF' || text(0, 4) === 'RF64') &&
        text(8, 4) === 'WAVE') {
        for (let at = 12; at + 8 <= bytes.byteLength;) {
            const size = view.getUint32(at + 4, true);
            if (text(at, 4) === 'fmt ' && at + 16 <= bytes.byteLength) {
                return view.getUint32(at + 12, true);
            }
            at += 8 + size + (size & 1);
        }
    }
    if (bytes.byteLength >= 22 && text(0, 4) === 'fLaC') {
        // STREAMINFO: the rate is the 20 bits after the first 10 bytes.
        return (view.getUint32(18) >>> 12);
    }
    return 0;
}

// A WAV file's samples as libsndfile (and so hs1-render) reads them into
// floats: integers scaled by a power of two (8-bit unsigned around 128),
// 32-bit integers rounded to float first, doubles rounded to float. Browsers
// scale positive integers by 2^n - 1 instead, which is why the page reads
// WAV itself. Null for anything but PCM or float samples in RIFF/WAVE.
export function readWav(bytes) {
    const view = new DataView(bytes);
    const text = (at, n) => String.fromCharCode(...new Uint8Array(bytes, at, n));
    if (bytes.byteLength < 12 || text(0, 4) !== 'RIFF' || text(8, 4) !== 'WAVE') {
        return null;
    }
    let format = null;
    for (let at = 12; at + 8 <= bytes.byteLength;) {
        const size = view.getUint32(at + 4, true);
        const body = at + 8;
        if (text(at, 4) === 'fmt ' && size >= 16) {
            let tag = view.getUint16(body, true);
            // WAVE_FORMAT_EXTENSIBLE: the sub-format's first two bytes.
            if (tag === 0xFFFE && size >= 26) {
                tag = view.getUint16(body + 24, true);
            }
            format = { tag, channels: view.getUint16(body + 2, true), rate: view.getUint32(body + 4, true),
                bits: view.getUint16(body + 14, true) };
        } else if (text(at, 4) === 'data' && format) {
            return decodeSamples(view, body, Math.min(size, bytes.byteLength - body), format);
        }
        at = body + size + (size & 1);
    }
    return null;
}

function decodeSamples(view, start, size, { tag, channels, rate, bits }) {
    const width = bits / 8;
    const pcm = tag === 1 && [8, 16, 24, 32].includes(bits);
    const float = tag === 3 && (bits === 32 || bits === 64);
    if (!(pcm || float) || channels < 1) {
        return null;
    }
    const frames = Math.floor(size / (width * channels));
    const out = Array.from({ length: channels }, () => new Float32Array(frames));
    const read = {
        8: (at) => (view.getUint8(at) - 128) / 128,
        16: (at) => view.getInt16(at, true) / 32768,
        24: (at) => ((view.getInt8(at + 2) << 16) | view.getUint16(at, true)) / 8388608,
        32: (at) => (float ? view.getFloat32(at, true) : Math.fround(view.getInt32(at, true)) / 2147483648),
        64: (at) => view.getFloat64(at, true),
    }[bits];
    for (let i = 0, at = start; i < frames; ++i) {
        for (let c = 0; c < channels; ++c, at += width) {
            out[c][i] = read(at);
        }
    }
    return { rate, channels: out };
}
