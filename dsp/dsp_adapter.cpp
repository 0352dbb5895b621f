// SPDX-License-Identifier: MIT
#include "dsp_adapter.h"

#include <stdint.h>

#include "tl_fast.h"
#include "tl_hs1.h"
#include "tl_lp1.h"
#include "tl_hs1_glide_lanes.h"

namespace {
constexpr uint64_t dspParamCutoffHz = 0;
constexpr uint64_t dspParamGainDb = 1;

// The lanes of the glide path, chosen once by the first dspInit; every
// instance and thread would choose the same.
int32_t glideLanes = 0; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): see above
} // namespace

void dspInit(dspCoeffs* coeffs) {
    tl_hs1_init(coeffs);
    if (__atomic_load_n(&glideLanes, __ATOMIC_RELAXED) == 0) {
        __atomic_store_n(&glideLanes, tl_hs1_glide_widest_lanes(), __ATOMIC_RELAXED);
    }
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

    // The glide path works on its own copies of the records (see
    // tl_hs1_glide) and returns how far it got.
    int32_t i = 0;
    if (tl_lp1_gliding(&coeffs->lp)) {
        i = __atomic_load_n(&glideLanes, __ATOMIC_RELAXED) == 8
                ? tl_hs1_glide_lanes8(&coeffs->lp, &state->lp, &coeffs->dry_gain, &coeffs->lp_gain,
                                      in, out, numSamples)
                : tl_hs1_glide_lanes4(&coeffs->lp, &state->lp, &coeffs->dry_gain, &coeffs->lp_gain,
                                      in, out, numSamples);
    }

    // The loop runs on private copies: as far as the compiler knows, every
    // store to out could change a float of the records, which would force the
    // filter state back to memory and reload it on every sample. Each sample
    // is the sequence of tl_hs1_tick (coefficient update, lowpass tick, gain
    // steps and mix), so the results are the same bits.
    tl_lp1_coeffs lp = coeffs->lp;
    // Field by field: copied whole, the memory is 8 bytes to the compiler
    // for WebAssembly, which then carries it from sample to sample as
    // integers, converting twice per sample on the filter's critical path.
    tl_lp1_state lp_state{state->lp.y_prev, state->lp.v_prev};
    tl_hs1_smoothed_gain dry = coeffs->dry_gain;
    tl_hs1_smoothed_gain wet = coeffs->lp_gain;
    // Settled: the targets stay fixed for the rest of the block, so every
    // coefficient update would return at once and the coefficients are
    // constants from here on.
    const float k_in = lp.k_in;
    const float k_state = lp.k_state;
    const float inv_cutoff = lp.inv_cutoff;
    for (; i < numSamples; ++i) {
        const float x = in[i];
        const float y = tl_lp1_tick_with(k_in, k_state, inv_cutoff, &lp_state, x);
        out[i] = tl_hs1_mix(&dry, &wet, x, y);
    }

    // Only the lowpass and the two gliding gains change per sample.
    coeffs->lp = lp;
    coeffs->dry_gain.current = dry.current;
    coeffs->lp_gain.current = wet.current;
    state->lp.y_prev = lp_state.y_prev;
    state->lp.v_prev = lp_state.v_prev;
    // One non-finite input sample leaves the memory non-finite, and with it
    // every later sample: the next block starts from silence instead. Only
    // blocks whose output is already non-finite change.
    if (!tl_lp1_state_finite(&lp_state)) {
        tl_lp1_clear(&state->lp);
    }
}
