// SPDX-License-Identifier: MIT
// The lowpass coefficients of a run of samples during a glide, computed four
// samples at a time.
//
// Per sample, a gliding lowpass needs a tangent and up to three reciprocals
// that depend on each other, a long chain of a few hundred instructions.
// Evaluated one sample after the other, a processor can hardly overlap two
// samples. The glides themselves do not depend on the audio, so they are run
// ahead for the whole run and the expensive part is evaluated on four samples
// at once, with the same bits as the one-sample update.
#pragma once

#include <stdint.h>

#include "tl_fast4.h"
#include "tl_lp1.h"
#include "tl_smoother.h"

constexpr int32_t tl_lp1_glide_max_run = 16;

// Coefficients after each sample's update; sample j is lane j % 4 of group j / 4.
struct tl_lp1_glide_run {
    tl_f32x4 k_in[tl_lp1_glide_max_run / 4];
    tl_f32x4 k_state[tl_lp1_glide_max_run / 4];
    tl_f32x4 inv_cutoff[tl_lp1_glide_max_run / 4];
};

inline float tl_lp1_glide_sticky_padded(const tl_lp1_coeffs* c, float value, float target,
                                        int32_t count, float* values) {
    float y = tl_smoother_glide_sticky(&c->smoother, value, target, count, values);
    for (int32_t j = count; j % 4 != 0; ++j) {
        values[j] = y;
    }
    return y;
}

// Equivalent, bit for bit, to count calls of tl_lp1_do_update_coeffs(c, false),
// recording the coefficients after each; c ends as those calls leave it.
// count is 1 to tl_lp1_glide_max_run.
inline void tl_lp1_glide(tl_lp1_coeffs* c, int32_t count, tl_lp1_glide_run* run) {
    constexpr int32_t max_groups = tl_lp1_glide_max_run / 4;
    const int32_t groups = (count + 3) / 4;
    const float warp_target = tl_lp1_warp_target(c);
    // Only its own glide moves a quantity toward its fixed target, so one that
    // is at its target now stays there for the whole run, and one that stops
    // during the run keeps its last value, from which the same coefficients
    // follow again. Lanes after the stop therefore need no special case.
    const bool warp_moves = warp_target != c->warp_cur;
    const bool cutoff_moves = c->cutoff != c->cutoff_cur;

    // Values after each sample, padded to whole groups with the final ones.
    alignas(16) float warp[max_groups * 4];
    alignas(16) float cutoff[max_groups * 4];
    c->warp_cur = tl_lp1_glide_sticky_padded(c, c->warp_cur, warp_target, count, warp);
    c->cutoff_cur = tl_lp1_glide_sticky_padded(c, c->cutoff_cur, c->cutoff, count, cutoff);

    const tl_f32x4 pi_over_fs = tl_fast4_splat(c->pi_over_fs);
    const tl_f32x4 max_angle = tl_fast4_splat(tl_lp1_max_warp_angle);
    tl_f32x4 tan_warp = tl_fast4_splat(c->tan_warp);
    tl_f32x4 inv_cutoff = tl_fast4_splat(c->inv_cutoff);
    tl_f32x4 k_in = tl_fast4_splat(c->k_in);
    tl_f32x4 k_state = tl_fast4_splat(c->k_state);
    for (int32_t g = 0; g < groups; ++g) {
        // NOLINTBEGIN(bugprone-implicit-widening-of-multiplication-result): 4 * g is below 16
        const tl_f32x4 warp4 = tl_fast4_load(&warp[4 * g]);
        const tl_f32x4 cutoff4 = tl_fast4_load(&cutoff[4 * g]);
        // NOLINTEND(bugprone-implicit-widening-of-multiplication-result)
        if (warp_moves) {
            tl_f32x4 w = warp4 * pi_over_fs;
            w = tl_fast4_select(w < max_angle, w, max_angle);
            tan_warp = tl_fast4_tan(w);
        }
        if (cutoff_moves) {
            inv_cutoff = tl_fast4_rcp(cutoff4);
        }
        if (warp_moves || cutoff_moves) {
            tl_f32x4 m = tl_fast4_rcp((cutoff4 * tan_warp) + warp4) * cutoff4;
            k_in = m * warp4;
            k_state = m * tan_warp;
        }
        run->k_in[g] = k_in;
        run->k_state[g] = k_state;
        run->inv_cutoff[g] = inv_cutoff;
    }

    const int32_t last = count - 1;
    c->tan_warp = tan_warp[last % 4];
    c->inv_cutoff = inv_cutoff[last % 4];
    c->k_in = k_in[last % 4];
    c->k_state = k_state[last % 4];
}
