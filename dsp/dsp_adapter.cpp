#include "dsp_adapter.h"

#include <stdint.h>

#include "tl_fast.h"
#include "tl_hs1.h"

namespace {
constexpr uint64_t dspParamCutoffHz = 0;
constexpr uint64_t dspParamGainDb = 1;
} // namespace

void dspInit(dspCoeffs* coeffs) {
    tl_hs1_init(coeffs);
}

void dspSetSampleRate(dspCoeffs* coeffs, float sampleRate) {
    tl_hs1_set_rate(coeffs, sampleRate);
}

void dspReset(dspCoeffs* coeffs, dspState* state) {
    tl_hs1_prepare(coeffs);
    tl_hs1_clear(state);
}

void dspSetParameter(dspCoeffs* coeffs, uint64_t index, float value) {
    switch (index) {
        case dspParamCutoffHz:
            tl_hs1_set_cutoff(coeffs, value);
            break;
        case dspParamGainDb:
            // Compared as a linear gain: two dB values with the same factor
            // are no change.
            tl_hs1_set_high_gain(coeffs, tl_fast_db_to_gain(value));
            break;
        default:
            break;
    }
}

void dspProcess(dspCoeffs* coeffs, dspState* state, float* const* inputs, float* const* outputs,
                int32_t numSamples) {
    tl_hs1_block_update(coeffs);
    if (numSamples <= 0) {
        return;
    }
    const float* in = inputs[0];
    float* out = outputs[0];

    // The loop runs on private copies: as far as the compiler knows, every
    // store to out could change a float of the records, which would force
    // each field back to memory and reload it on every sample. The ticks are
    // the same, so the results are the same bits.
    tl_hs1_coeffs c = *coeffs;
    tl_hs1_state s = *state;
    for (int32_t i = 0; i < numSamples; ++i) {
        float x = in[i];
        out[i] = tl_hs1_tick(&c, &s, x);
    }
    // Only the lowpass and the two gliding gains change per sample.
    coeffs->lp = c.lp;
    coeffs->dry_gain.current = c.dry_gain.current;
    coeffs->lp_gain.current = c.lp_gain.current;
    *state = s;
}
