// SPDX-License-Identifier: MIT
// First-order high shelf: dry gain * x + lowpass gain * lowpass(x), with the
// dry gain gliding to G and the lowpass gain to 1 - G. The lowpass runs at
// cutoff * sqrt(G) and is prewarped at the shelf cutoff, which makes the
// magnitude at the cutoff sqrt(G).
//
// Setters only record a change; the derived targets are refreshed once per
// block by tl_hs1_block_update and the glides advance per sample.
#pragma once

#include <stdint.h>

#include "tl_fast.h"
#include "tl_lp1.h"
#include "tl_smoother.h"

struct tl_hs1_smoothed_gain {
    tl_smoother_coeffs smoother;
    float current; // gliding value
    float target;
};

struct tl_hs1_coeffs {
    tl_lp1_coeffs lp;
    tl_hs1_smoothed_gain dry_gain; // on the input
    tl_hs1_smoothed_gain lp_gain;  // on the lowpass output
    float cutoff;                  // Hz
    float warp_mix;                // 1 prewarps the lowpass at cutoff, 0 at warp_freq
    float warp_freq;               // Hz
    float high_gain;               // G, linear, positive
    uint8_t changed;               // cutoff or high_gain changed since the last derivation
};

struct tl_hs1_state {
    tl_lp1_state lp;
};

inline void tl_hs1_init(tl_hs1_coeffs* c) {
    tl_lp1_init(&c->lp);
    tl_smoother_init(&c->dry_gain.smoother);
    c->dry_gain.target = 1.0f;
    tl_smoother_init(&c->lp_gain.smoother);
    c->lp_gain.target = 0.0f;
    c->cutoff = 1000.0f;
    c->warp_mix = 1.0f;
    c->warp_freq = 1000.0f;
    c->high_gain = 1.0f;
}

inline void tl_hs1_set_rate(tl_hs1_coeffs* c, float sample_rate) {
    tl_lp1_set_rate(&c->lp, sample_rate);
    tl_smoother_set_rate(&c->dry_gain.smoother, sample_rate);
    tl_smoother_set_rate(&c->lp_gain.smoother, sample_rate);
}

// An equal value raises no flag, so it costs no derivation. != also lets a
// NaN through as a change.
inline void tl_hs1_set_cutoff(tl_hs1_coeffs* c, float hz) {
    if (hz != c->cutoff) {
        c->cutoff = hz;
        c->changed = 1;
    }
}

inline void tl_hs1_set_high_gain(tl_hs1_coeffs* c, float gain) {
    if (gain != c->high_gain) {
        c->high_gain = gain;
        c->changed = 1;
    }
}

inline float tl_hs1_warp_target(const tl_hs1_coeffs* c) {
    return ((c->cutoff - c->warp_freq) * c->warp_mix) + c->warp_freq;
}

// Turns cutoff and high gain into the lowpass cutoff and the gain targets.
// The only square root of the filter, run at most once per block.
inline void tl_hs1_derive(tl_hs1_coeffs* c) {
    float s = tl_fast_sqrt(c->high_gain);
    tl_lp1_set_cutoff(&c->lp, c->cutoff * s);
    c->dry_gain.target = c->high_gain;
    c->lp_gain.target = 1.0f - c->high_gain;
    c->changed = 0;
}

// Computes everything for the current settings and finishes every glide.
inline void tl_hs1_prepare(tl_hs1_coeffs* c) {
    tl_lp1_set_warp_freq(&c->lp, tl_hs1_warp_target(c));
    tl_hs1_derive(c);
    tl_lp1_prepare(&c->lp);
    tl_smoother_prepare(&c->dry_gain.smoother);
    c->dry_gain.current = c->dry_gain.target;
    tl_smoother_prepare(&c->lp_gain.smoother);
    c->lp_gain.current = c->lp_gain.target;
}

inline void tl_hs1_clear(tl_hs1_state* s) {
    tl_lp1_clear(&s->lp);
}

// Once per block, before its samples: picks up the setters' changes.
inline void tl_hs1_block_update(tl_hs1_coeffs* c) {
    tl_lp1_set_warp_freq(&c->lp, tl_hs1_warp_target(c));
    if (c->changed != 0) {
        tl_hs1_derive(c);
    }
    tl_smoother_block_update(&c->dry_gain.smoother);
    tl_smoother_block_update(&c->lp_gain.smoother);
}

// Advances both gain glides by one sample and mixes input x with lowpass
// output y using the new gains.
inline float tl_hs1_mix(tl_hs1_smoothed_gain* dry, tl_hs1_smoothed_gain* wet, float x, float y) {
    dry->current = tl_smoother_step(&dry->smoother, dry->current, dry->target);
    wet->current = tl_smoother_step(&wet->smoother, wet->current, wet->target);
    return (x * dry->current) + (y * wet->current);
}

inline float tl_hs1_tick(tl_hs1_coeffs* c, tl_hs1_state* s, float x) {
    tl_lp1_do_update_coeffs(&c->lp, false);
    float y = tl_lp1_tick(&c->lp, &s->lp, x);
    return tl_hs1_mix(&c->dry_gain, &c->lp_gain, x, y);
}
