// SPDX-License-Identifier: MIT
// The lowpass coefficients of a glide, computed for several samples at once.
//
// Per sample, a gliding lowpass needs a tangent and up to three reciprocals
// that depend on each other, a long chain of a few hundred instructions.
// Evaluated one sample after the other, a processor can hardly overlap two
// samples. The glides themselves do not depend on the audio, so they are run
// ahead and the expensive part is evaluated on a group of samples at once, one
// per lane of F (tl_f32x4 or tl_f32x8), with the same bits as the one-sample
// update.
//
// The evaluation of a group comes in three stages, each with a dependency
// chain about as long as the filter's over a group: the glides, the sines of
// the prewarp angle (and the reciprocal of the cutoff), and the quotients. A
// pipelined loop runs the stages of different groups side by side (see
// tl_hs1_glide.h), so none of them leaves the processor waiting.
#pragma once

#include <stdint.h>
#include <bit>

#include "tl_fast_lanes.h"
#include "tl_lp1.h"
#include "tl_smoother.h"

// What stays fixed while the targets do. Only its own glide moves a quantity
// toward its fixed target, so one that is at its target now stays there as
// long as the targets do, and one that stops keeps its last value, from which
// the same coefficients follow again. Lanes after a stop therefore need no
// special case, and the two flags hold for every group until the next change
// of a target.
template <typename F> struct tl_lp1_glider {
    float warp_target;
    bool warp_moves;
    bool cutoff_moves;
    F tan_warp;   // while the prewarp frequency stays
    F inv_cutoff; // while the cutoff stays
};

// The stages' results for one group of samples, one sample per lane.
template <typename F> struct tl_lp1_glide_values {
    F warp;
    F cutoff;
};

template <typename F> struct tl_lp1_glide_sines {
    F sin; // of the prewarp angle
    F cos;
    F inv_cutoff;
};

template <typename F> struct tl_lp1_glide_group {
    F k_in;
    F k_state;
    F inv_cutoff;
    F tan_warp;
};

template <typename F>
TL_LANES_INLINE void tl_lp1_glider_start(tl_lp1_glider<F>* g, const tl_lp1_coeffs* c) {
    g->warp_target = tl_lp1_warp_target(c);
    g->warp_moves = g->warp_target != c->warp_cur;
    g->cutoff_moves = c->cutoff != c->cutoff_cur;
    g->tan_warp = tl_fastv_splat<F>(c->tan_warp);
    g->inv_cutoff = tl_fastv_splat<F>(c->inv_cutoff);
}

// The values after each of count (1 to the lanes of F) samples of a sticky
// glide from value toward target, given steps, its plain steps from value
// (tl_smoother_step after tl_smoother_step, lane j after j + 1 of them, the
// lanes from count on repeating lane count - 1): the bits of
// tl_smoother_glide_sticky, the lanes past count padded with its final value.
// A group that does not snap is the common case: its steps chain only through
// the value, and the snap tests of all of them are done at once, off that
// chain, with the same operations lane by lane. Updates value to lane count - 1.
template <typename F>
TL_LANES_INLINE F tl_lp1_glide_sticky(const tl_smoother_coeffs* s, float* value, float target,
                                      F steps, int32_t count) {
    constexpr int32_t lanes = tl_lanes<F>::count;
    const float y = *value;
    if (y == target) {
        return tl_fastv_splat<F>(y);
    }
    const F d = steps - tl_fastv_splat<F>(target);
    const F limit = tl_fastv_splat<F>((s->thr_sq * target) * target);
    if (!tl_fastv_any<F>((d * d) <= limit)) {
        *value = steps[lanes - 1];
        return steps;
    }
    alignas(sizeof(F)) float values[lanes];
    *value = tl_smoother_glide_sticky(s, y, target, count, values);
    for (int32_t j = count; j < lanes; ++j) {
        values[j] = *value;
    }
    return tl_fastv_load<F>(values);
}

// The first stage: advances the glides of c by count samples. v comes in with
// their plain steps (as tl_lp1_glide_sticky takes them) and leaves with their
// values.
template <typename F>
TL_LANES_INLINE void tl_lp1_glider_values(const tl_lp1_glider<F>* g, tl_lp1_coeffs* c,
                                          int32_t count, tl_lp1_glide_values<F>* v) {
    v->warp = tl_lp1_glide_sticky<F>(&c->smoother, &c->warp_cur, g->warp_target, v->warp, count);
    v->cutoff = tl_lp1_glide_sticky<F>(&c->smoother, &c->cutoff_cur, c->cutoff, v->cutoff, count);
}

// True once both glides are over: every later group would repeat the last.
template <typename F>
TL_LANES_INLINE bool tl_lp1_glider_settled(const tl_lp1_glider<F>* g, const tl_lp1_coeffs* c) {
    return g->warp_target == c->warp_cur && c->cutoff == c->cutoff_cur;
}

// The second stage: tl_fastv_tan up to its quotient, and the reciprocal.
template <typename F>
TL_LANES_INLINE void tl_lp1_glider_sines(const tl_lp1_glider<F>* g, const tl_lp1_coeffs* c,
                                         const tl_lp1_glide_values<F>* v,
                                         tl_lp1_glide_sines<F>* out) {
    if (g->warp_moves) {
        const F max_angle = tl_fastv_splat<F>(tl_lp1_max_warp_angle);
        const F inv_two_pi = tl_fastv_splat<F>(std::bit_cast<float>(0x3E22F983u));
        F w = v->warp * tl_fastv_splat<F>(c->pi_over_fs);
        w = tl_fastv_less_or(w, max_angle);
        const F u = inv_two_pi * w;
        const F u_cos = u + tl_fastv_splat<F>(0.25f);
        // The angle lies in [0, 0.499 pi] unless the prewarp frequency is
        // negative or not a number, so both phases are in [0, 1).
        if (!tl_fastv_any<F>(tl_fastv_not_unit(u) | tl_fastv_not_unit(u_cos))) {
            out->sin = tl_fastv_sin_turns_unit(u);
            out->cos = tl_fastv_sin_turns_unit(u_cos);
        } else {
            out->sin = tl_fastv_sin_turns(u);
            out->cos = tl_fastv_sin_turns(u_cos);
        }
    }
    out->inv_cutoff = g->cutoff_moves ? tl_fastv_rcp(v->cutoff) : g->inv_cutoff;
}

// The last stage: the coefficients after each sample's update, the bits of
// tl_lp1_do_update_coeffs(c, false) on the same sample.
template <typename F>
TL_LANES_INLINE void
tl_lp1_glider_coeffs(const tl_lp1_glider<F>* g, const tl_lp1_glide_values<F>* v,
                     const tl_lp1_glide_sines<F>* sines, tl_lp1_glide_group<F>* out) {
    const F tan_warp = g->warp_moves ? tl_fastv_rcp(sines->cos) * sines->sin : g->tan_warp;
    const F m = tl_fastv_rcp((v->cutoff * tan_warp) + v->warp) * v->cutoff;
    out->k_in = m * v->warp;
    out->k_state = m * tan_warp;
    out->inv_cutoff = sines->inv_cutoff;
    out->tan_warp = tan_warp;
}

// Leaves in c the coefficients of the given lane of the last group: c is then
// what the one-sample updates would have left.
template <typename F>
TL_LANES_INLINE void tl_lp1_glider_finish(const tl_lp1_glide_group<F>* last, tl_lp1_coeffs* c,
                                          int32_t lane) {
    c->tan_warp = last->tan_warp[lane];
    c->inv_cutoff = last->inv_cutoff[lane];
    c->k_in = last->k_in[lane];
    c->k_state = last->k_state[lane];
}
