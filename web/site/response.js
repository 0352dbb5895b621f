// SPDX-License-Identifier: MIT
// The response curve as hs1-render --response measures and plots it: the
// filter's magnitude from its impulse response (one second, a direct DFT at
// each frequency) and the analog shelf it follows, on a log frequency axis
// from 20 Hz to Nyquist. The page draws it on a canvas, with the cutoff
// marked and the spectrum of what plays behind it.
import { Hs1Filter, CUTOFF, GAIN } from './hs1.js';

export const lowestHz = 20;
export const plotPoints = 300;
// A fixed gain axis, so the curve moves and the axis does not.
export const dbRange = [-24, 24];
const spectrumRange = [-110, -10];

export const colours = {
    measured: '#1f5fbf',
    analog: '#d0651b',
    cutoff: '#7a3db8',
    spectrum: '#d9dee6',
    grid: '#e2e2e2',
    zero: '#9a9a9a',
    frame: '#555555',
    text: '#333333',
};

export function logSpacedFrequencies(low, high, count) {
    const frequencies = [];
    for (let i = 0; i < count; ++i) {
        frequencies.push(low * Math.pow(high / low, count > 1 ? i / (count - 1) : 0));
    }
    frequencies[count - 1] = high;
    return frequencies;
}

// |H(j 2 pi f)| in dB of the analog shelf (G s + wl) / (s + wl),
// wl = sqrt(G) 2 pi fc.
export function analogShelfDb(frequency, cutoff, gainDb) {
    const g = Math.pow(10, gainDb / 20);
    const wl = Math.sqrt(g) * 2 * Math.PI * cutoff;
    const w = 2 * Math.PI * frequency;
    return 10 * Math.log10((g * g * w * w + wl * wl) / (w * w + wl * wl));
}

// The filter's impulse response at the normalized settings, from a filter
// reset at them (nothing glides), as hs1-render measures it.
export function impulseResponse(exports, rate, cutoffNormalized, gainNormalized) {
    const filter = new Hs1Filter(exports, rate);
    filter.set(CUTOFF, cutoffNormalized);
    filter.set(GAIN, gainNormalized);
    filter.reset();
    const h = new Float32Array(Math.ceil(rate));
    for (let start = 0; start < h.length; start += filter.blockMax) {
        const count = Math.min(filter.blockMax, h.length - start);
        filter.input.fill(0);
        if (start === 0) {
            filter.input[0] = 1;
        }
        filter.process(count);
        h.set(filter.output.subarray(0, count), start);
    }
    filter.destroy();
    return h;
}

// 20 log10 |sum h[n] e^(-j w n)|, the phasor advanced by rotation and set
// afresh every 1024 samples. The response decays to exact zeros (the
// filter flushes as the plug-in does); they add nothing and are skipped.
export function magnitudesDb(h, frequencies, rate) {
    let length = h.length;
    while (length > 0 && h[length - 1] === 0) {
        --length;
    }
    return frequencies.map((frequency) => {
        const w = (2 * Math.PI * frequency) / rate;
        const stepRe = Math.cos(-w);
        const stepIm = Math.sin(-w);
        let re = 1;
        let im = 0;
        let sumRe = 0;
        let sumIm = 0;
        for (let n = 0; n < length; ++n) {
            if (n % 1024 === 0) {
                re = Math.cos(-w * n);
                im = Math.sin(-w * n);
            }
            sumRe += h[n] * re;
            sumIm += h[n] * im;
            const r = re * stepRe - im * stepIm;
            im = re * stepIm + im * stepRe;
            re = r;
        }
        return 20 * Math.log10(Math.hypot(sumRe, sumIm));
    });
}

// Where things go on a canvas of width w and height h (in its own pixels).
export function plotGeometry(w, h, nyquist, scale) {
    const left = 46 * scale;
    const right = 12 * scale;
    const top = 12 * scale;
    const bottom = 28 * scale;
    const span = Math.log10(nyquist) - Math.log10(lowestHz);
    return {
        left, top, right: w - right, bottom: h - bottom, nyquist,
        x: (hz) => left + ((Math.log10(hz) - Math.log10(lowestHz)) / span) * (w - left - right),
        y: (db) => top + ((dbRange[1] - db) / (dbRange[1] - dbRange[0])) * (h - top - bottom),
    };
}

function frequencyLabel(hz) {
    return hz >= 1000 ? `${hz / 1000}k` : `${hz}`;
}

// Draws the plot. `curve` holds frequencies, measured and analog dB and the
// cutoff; `spectrum` (dBFS per bin of `binHz`) is optional.
export function drawResponse(canvas, curve, spectrum, binHz) {
    const scale = window.devicePixelRatio || 1;
    const ctx = canvas.getContext('2d');
    const w = canvas.width;
    const h = canvas.height;
    const g = plotGeometry(w, h, curve.nyquist, scale);
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, w, h);

    // The spectrum, a filled shape from the bottom.
    if (spectrum) {
        ctx.fillStyle = colours.spectrum;
        ctx.beginPath();
        ctx.moveTo(g.left, g.bottom);
        for (let k = 1; k < spectrum.length; ++k) {
            const hz = k * binHz;
            if (hz < lowestHz || hz > curve.nyquist) {
                continue;
            }
            const level = Math.min(1, Math.max(0, (spectrum[k] - spectrumRange[0]) /
                (spectrumRange[1] - spectrumRange[0])));
            ctx.lineTo(g.x(hz), g.bottom - level * (g.bottom - g.top));
        }
        ctx.lineTo(g.right, g.bottom);
        ctx.closePath();
        ctx.fill();
    }

    // Grid: 1-2-5 steps in frequency, 6 dB steps in gain.
    ctx.lineWidth = scale;
    ctx.font = `${11 * scale}px sans-serif`;
    ctx.fillStyle = colours.text;
    ctx.textAlign = 'center';
    for (let decade = 10; decade <= curve.nyquist; decade *= 10) {
        for (const multiple of [1, 2, 5]) {
            const hz = decade * multiple;
            if (hz < lowestHz || hz > curve.nyquist) {
                continue;
            }
            const x = Math.round(g.x(hz)) + 0.5;
            ctx.strokeStyle = colours.grid;
            ctx.beginPath();
            ctx.moveTo(x, g.top);
            ctx.lineTo(x, g.bottom);
            ctx.stroke();
            ctx.fillText(frequencyLabel(hz), x, g.bottom + 16 * scale);
        }
    }
    ctx.textAlign = 'right';
    for (let db = dbRange[0]; db <= dbRange[1]; db += 6) {
        const y = Math.round(g.y(db)) + 0.5;
        ctx.strokeStyle = db === 0 ? colours.zero : colours.grid;
        ctx.beginPath();
        ctx.moveTo(g.left, y);
        ctx.lineTo(g.right, y);
        ctx.stroke();
        ctx.fillText(db > 0 ? `+${db}` : `${db}`, g.left - 6 * scale, y + 4 * scale);
    }

    // The cutoff, a line of its own colour.
    ctx.strokeStyle = colours.cutoff;
    ctx.lineWidth = 2 * scale;
    const xc = g.x(curve.cutoff);
    ctx.beginPath();
    ctx.moveTo(xc, g.top);
    ctx.lineTo(xc, g.bottom);
    ctx.stroke();

    // The measured curve first, the dashed analog one over it.
    const line = (values, colour, width, dash) => {
        ctx.strokeStyle = colour;
        ctx.lineWidth = width * scale;
        ctx.setLineDash(dash.map((d) => d * scale));
        ctx.beginPath();
        values.forEach((db, i) => {
            const y = g.y(Math.min(dbRange[1], Math.max(dbRange[0], db)));
            if (i === 0) {
                ctx.moveTo(g.x(curve.frequencies[i]), y);
            } else {
                ctx.lineTo(g.x(curve.frequencies[i]), y);
            }
        });
        ctx.stroke();
        ctx.setLineDash([]);
    };
    line(curve.measured, colours.measured, 2.5, []);
    line(curve.analog, colours.analog, 1.5, [6, 4]);

    ctx.strokeStyle = colours.frame;
    ctx.lineWidth = scale;
    ctx.strokeRect(g.left, g.top, g.right - g.left, g.bottom - g.top);
    return g;
}
