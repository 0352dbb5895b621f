// SPDX-License-Identifier: MIT
// One-pole glide used for every value derived from a user parameter.
//
// The record holds coefficients only; the gliding value and its target live
// with the user. The default cutoff gives a 5 ms time constant.
#pragma once

#include <stdint.h>
#include <bit>

#include "tl_fast.h"

struct tl_smoother_coeffs {
    float rate_over_2pi; // sample rate / (2 pi)
    float pole;          // feedback of the step, 0 to 1
    float thr_sq;        // thr * thr
    float cutoff;        // Hz
    float thr;           // relative snap threshold of the sticky step
    uint32_t change_mask;
};

constexpr uint32_t tl_smoother_cutoff_changed = 1u << 0;
constexpr uint32_t tl_smoother_thr_changed = 1u << 2;

// 0.15915494 * rcp(0.005): the cutoff of a 5 ms time constant.
constexpr float tl_smoother_default_cutoff = std::bit_cast<float>(0x41FEA5D6u);

inline void tl_smoother_init(tl_smoother_coeffs* c) {
    c->cutoff = tl_smoother_default_cutoff;
    c->thr = 0.0f;
    c->change_mask = 0xFFFFFFFFu;
}

inline void tl_smoother_set_rate(tl_smoother_coeffs* c, float sample_rate) {
    constexpr float inv_two_pi = std::bit_cast<float>(0x3E22F983u);
    c->rate_over_2pi = inv_two_pi * sample_rate;
}

// Backward-Euler pole 1 / (1 + 2 pi cutoff / rate), without a division.
inline void tl_smoother_update_pole(tl_smoother_coeffs* c) {
    // A cutoff above this means no glide at all: the step returns the target.
    constexpr float max_cutoff = std::bit_cast<float>(0x4D17C830u);
    if (c->cutoff > max_cutoff) {
        c->pole = 0.0f;
    } else {
        c->pole = tl_fast_rcp(c->cutoff + c->rate_over_2pi) * c->rate_over_2pi;
    }
}

inline void tl_smoother_prepare(tl_smoother_coeffs* c) {
    tl_smoother_update_pole(c);
    c->thr_sq = c->thr * c->thr;
    c->change_mask = 0;
}

inline void tl_smoother_block_update(tl_smoother_coeffs* c) {
    if (c->change_mask == 0) {
        return;
    }
    if ((c->change_mask & tl_smoother_cutoff_changed) != 0) {
        tl_smoother_update_pole(c);
    }
    if ((c->change_mask & tl_smoother_thr_changed) != 0) {
        c->thr_sq = c->thr * c->thr;
    }
    c->change_mask = 0;
}

// One glide step from y toward x. A value equal to its target stays there.
inline float tl_smoother_step(const tl_smoother_coeffs* c, float y, float x) {
    return ((y - x) * c->pole) + x;
}

// As tl_smoother_step, but lands exactly on x once within thr of |x|, so the
// user can tell that the glide is over. A NaN never snaps.
inline float tl_smoother_step_sticky(const tl_smoother_coeffs* c, float y, float x) {
    float h = ((y - x) * c->pole) + x;
    float d = h - x;
    return (d * d) <= ((c->thr_sq * x) * x) ? x : h;
}

// Glides value toward target over count samples as the lowpass does, with
// values[j] the value after sample j: a sticky step on every sample until the
// value equals its target. Same bits as calling tl_smoother_step_sticky, but
// the snap ends the loop instead of selecting between two results, so the test
// stays off the chain from one sample to the next.
inline float tl_smoother_glide_sticky(const tl_smoother_coeffs* c, float value, float target,
                                      int32_t count, float* values) {
    float y = value;
    int32_t j = 0;
    if (y != target) {
        for (; j < count; ++j) {
            float h = ((y - target) * c->pole) + target;
            float d = h - target;
            if ((d * d) <= ((c->thr_sq * target) * target)) {
                y = target;
                break;
            }
            y = h;
            values[j] = y;
        }
    }
    for (; j < count; ++j) {
        values[j] = y;
    }
    return y;
}
