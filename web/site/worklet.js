// SPDX-License-Identifier: MIT
// The audio worklet: the filter module on the audio thread, one filter per
// output channel. Cutoff and Gain arrive as k-rate AudioParams holding the
// plain values the filter takes (floats, as it holds them), so a change
// reaches the filter at the first sample of a render quantum, as a change at
// a block's first sample does in a plug-in host, and glides from there. No
// message is exchanged per quantum and nothing is allocated in process().
import { instantiate, Hs1Filter, CUTOFF, GAIN } from './hs1.js';

// About 0.4 s: how fast the loudness match follows the programme.
const powerSeconds = 0.4;

class Hs1Processor extends AudioWorkletProcessor {
    static get parameterDescriptors() {
        return [
            { name: 'cutoff', defaultValue: 1000, minValue: 20, maxValue: 20000, automationRate: 'k-rate' },
            { name: 'gain', defaultValue: 0, minValue: -20, maxValue: 20, automationRate: 'k-rate' },
            // 1 plays the input, level-matched to what the filter would play.
            { name: 'bypass', defaultValue: 0, minValue: 0, maxValue: 1, automationRate: 'k-rate' },
        ];
    }

    constructor(options) {
        super();
        const exports = instantiate(options.processorOptions.module);
        this.filters = [new Hs1Filter(exports, sampleRate), new Hs1Filter(exports, sampleRate)];
        // Views of one quantum of each filter's buffers, made once.
        this.inputs = this.filters.map((f) => f.input.subarray(0, 128));
        this.outputs = this.filters.map((f) => f.output.subarray(0, 128));
        this.cutoff = NaN;
        this.gain = NaN;
        // Mean squares of input and output, and the gain that matches them.
        this.inPower = 0;
        this.outPower = 0;
        this.match = 1;
        this.bypassMix = 0;
        this.powerPole = Math.exp(-128 / (powerSeconds * sampleRate));
    }

    process(inputs, outputs, parameters) {
        const input = inputs[0];
        const output = outputs[0];
        const cutoff = parameters.cutoff[0];
        const gain = parameters.gain[0];
        for (let c = 0; c < 2; ++c) {
            if (cutoff !== this.cutoff) {
                this.filters[c].setPlain(CUTOFF, cutoff);
            }
            if (gain !== this.gain) {
                this.filters[c].setPlain(GAIN, gain);
            }
        }
        this.cutoff = cutoff;
        this.gain = gain;

        // Render quanta are 128 frames.
        const n = 128;
        let inSquares = 0;
        let outSquares = 0;
        for (let c = 0; c < output.length && c < 2; ++c) {
            const filter = this.filters[c];
            // A mono input feeds both channels; none (the source stopped)
            // lets the filter ring out on silence.
            if (input.length > 0) {
                this.inputs[c].set(input[c < input.length ? c : 0]);
            } else {
                this.inputs[c].fill(0);
            }
            filter.process(n);
            const x = this.inputs[c];
            const y = this.outputs[c];
            for (let i = 0; i < n; ++i) {
                inSquares += x[i] * x[i];
                outSquares += y[i] * y[i];
            }
        }
        this.inPower = this.powerPole * this.inPower + (1 - this.powerPole) * inSquares;
        this.outPower = this.powerPole * this.outPower + (1 - this.powerPole) * outSquares;
        // Silence keeps the last match.
        const previousMatch = this.match;
        if (this.inPower > 1e-10) {
            this.match = Math.min(10, Math.max(0.1, Math.sqrt(this.outPower / this.inPower)));
        }

        // Bypass and the match glide over one quantum, so neither clicks.
        const target = parameters.bypass[0] >= 0.5 ? 1 : 0;
        const fromMix = this.bypassMix;
        this.bypassMix = target;
        for (let c = 0; c < output.length; ++c) {
            const x = this.inputs[c < 2 ? c : 1];
            const y = this.outputs[c < 2 ? c : 1];
            const out = output[c];
            if (fromMix === 0 && target === 0) {
                out.set(y);
                continue;
            }
            for (let i = 0; i < n; ++i) {
                const t = (i + 1) / n;
                const mix = fromMix + (target - fromMix) * t;
                const match = previousMatch + (this.match - previousMatch) * t;
                out[i] = y[i] + mix * (x[i] * match - y[i]);
            }
        }
        return true;
    }
}

registerProcessor('hs1', Hs1Processor);
