// The lowpass coefficients of a glide, computed four samples at a time.
//
// Per sample, a gliding lowpass needs a tangent and up to three reciprocals
// that depend on each other, a long chain of a few hundred instructions.
// Evaluated one sample after the other, a processor can hardly overlap two
// samples. The glides themselves do not depend on the audio, so they are run
// ahead and the expensive part is evaluated on four samples at once, with the
// same bits as the one-sample update.
//
// The evaluation of a group comes in three stages, each with a dependency
// chain about as long as the filter's over four samples: the glides, the
// sines of the prewarp angle (and the reciprocal of the cutoff), and the
// quotients. A pipelined loop runs the stages of different groups side by
// side (see tl_hs1_glide.h), so none of them leaves the processor waiting.
#pragma once

#include <stdint.h>
#include <bit>

#include "tl_fast4.h"
#include "tl_lp1.h"
#include "tl_smoother.h"

constexpr int32_t tl_lp1_glide_lanes = 4;

// What stays fixed while the targets do. Only its own glide moves a quantity
// toward its fixed target, so one that is at its target now stays there as
// long as the targets do, and one that stops keeps its last value, from which
// the same coefficients follow again. Lanes after a stop therefore need no
// special case, and the two flags hold for every group until the next change
// of a target.
struct tl_lp1_glider {
    float warp_target;
    bool warp_moves;
    bool cutoff_moves;
    tl_f32x4 tan_warp;   // while the prewarp frequency stays
    tl_f32x4 inv_cutoff; // while the cutoff stays
};

// The stages' results for one group of samples, one sample per lane.
struct tl_lp1_glide_values {
    tl_f32x4 warp;
    tl_f32x4 cutoff;
};

struct tl_lp1_glide_sines {
    tl_f32x4 sin; // of the prewarp angle
    tl_f32x4 cos;
    tl_f32x4 inv_cutoff;
};

struct tl_lp1_glide_group {
    tl_f32x4 k_in;
    tl_f32x4 k_state;
    tl_f32x4 inv_cutoff;
    tl_f32x4 tan_warp;
};

inline void tl_lp1_glider_start(tl_lp1_glider* g, const tl_lp1_coeffs* c) {
    g->warp_target = tl_lp1_warp_target(c);
    g->warp_moves = g->warp_target != c->warp_cur;
    g->cutoff_moves = c->cutoff != c->cutoff_cur;
    g->tan_warp = tl_fast4_splat(c->tan_warp);
    g->inv_cutoff = tl_fast4_splat(c->inv_cutoff);
}

// Values after each of count (1 to 4) samples of a sticky glide, the lanes
// past count padded with the final one: the bits of tl_smoother_glide_sticky.
// A whole group that does not snap is the common case: its four steps chain
// only through the value, and the snap tests of all four are done at once,
// off that chain, with the same operations lane by lane.
inline tl_f32x4 tl_lp1_glide_sticky4(const tl_smoother_coeffs* s, float* value, float target,
                                     int32_t count) {
    const float y = *value;
    if (y == target) {
        return tl_fast4_splat(y);
    }
    if (count == tl_lp1_glide_lanes) {
        const float h0 = ((y - target) * s->pole) + target;
        const float h1 = ((h0 - target) * s->pole) + target;
        const float h2 = ((h1 - target) * s->pole) + target;
        const float h3 = ((h2 - target) * s->pole) + target;
        const tl_f32x4 h = {h0, h1, h2, h3};
        const tl_f32x4 d = h - tl_fast4_splat(target);
        const tl_f32x4 limit = tl_fast4_splat((s->thr_sq * target) * target);
        const tl_i32x4 snaps = (d * d) <= limit;
        if ((snaps[0] | snaps[1] | snaps[2] | snaps[3]) == 0) {
            *value = h3;
            return h;
        }
    }
    alignas(16) float values[tl_lp1_glide_lanes];
    *value = tl_smoother_glide_sticky(s, y, target, count, values);
    for (int32_t j = count; j < tl_lp1_glide_lanes; ++j) {
        values[j] = *value;
    }
    return tl_fast4_load(values);
}

// The first stage: advances the glides of c by count (1 to 4) samples.
inline void tl_lp1_glider_values(const tl_lp1_glider* g, tl_lp1_coeffs* c, int32_t count,
                                 tl_lp1_glide_values* v) {
    v->warp = tl_lp1_glide_sticky4(&c->smoother, &c->warp_cur, g->warp_target, count);
    v->cutoff = tl_lp1_glide_sticky4(&c->smoother, &c->cutoff_cur, c->cutoff, count);
}

// True once both glides are over: every later group would repeat the last.
inline bool tl_lp1_glider_settled(const tl_lp1_glider* g, const tl_lp1_coeffs* c) {
    return g->warp_target == c->warp_cur && c->cutoff == c->cutoff_cur;
}

// The second stage: tl_fast4_tan up to its quotient, and the reciprocal.
inline void tl_lp1_glider_sines(const tl_lp1_glider* g, const tl_lp1_coeffs* c,
                                const tl_lp1_glide_values* v, tl_lp1_glide_sines* out) {
    if (g->warp_moves) {
        const tl_f32x4 max_angle = tl_fast4_splat(tl_lp1_max_warp_angle);
        const tl_f32x4 inv_two_pi = tl_fast4_splat(std::bit_cast<float>(0x3E22F983u));
        tl_f32x4 w = v->warp * tl_fast4_splat(c->pi_over_fs);
        w = tl_fast4_select(w < max_angle, w, max_angle);
        const tl_f32x4 u = inv_two_pi * w;
        out->sin = tl_fast4_sin_turns(u);
        out->cos = tl_fast4_sin_turns(u + tl_fast4_splat(0.25f));
    }
    out->inv_cutoff = g->cutoff_moves ? tl_fast4_rcp(v->cutoff) : g->inv_cutoff;
}

// The last stage: the coefficients after each sample's update, the bits of
// tl_lp1_do_update_coeffs(c, false) on the same sample.
inline void tl_lp1_glider_coeffs(const tl_lp1_glider* g, const tl_lp1_glide_values* v,
                                 const tl_lp1_glide_sines* sines, tl_lp1_glide_group* out) {
    const tl_f32x4 tan_warp = g->warp_moves ? tl_fast4_rcp(sines->cos) * sines->sin : g->tan_warp;
    const tl_f32x4 m = tl_fast4_rcp((v->cutoff * tan_warp) + v->warp) * v->cutoff;
    out->k_in = m * v->warp;
    out->k_state = m * tan_warp;
    out->inv_cutoff = sines->inv_cutoff;
    out->tan_warp = tan_warp;
}

// Leaves in c the coefficients of the given lane of the last group: c is then
// what the one-sample updates would have left.
inline void tl_lp1_glider_finish(const tl_lp1_glide_group* last, tl_lp1_coeffs* c, int32_t lane) {
    c->tan_warp = last->tan_warp[lane];
    c->inv_cutoff = last->inv_cutoff[lane];
    c->k_in = last->k_in[lane];
    c->k_state = last->k_state[lane];
}
