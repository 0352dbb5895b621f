// SPDX-License-Identifier: MIT
// First-order lowpass: the bilinear transform of wc / (s + wc), prewarped at a
// frequency of its own. Cutoff and prewarp frequency glide with the sticky
// smoother; coefficients are recomputed per sample only while one of them
// still moves.
#pragma once

#include <stdint.h>
#include <bit>

#include "tl_fast.h"
#include "tl_smoother.h"

// Shared by every channel that runs with the same settings.
struct tl_lp1_coeffs {
    tl_smoother_coeffs smoother; // drives both glides
    float cutoff_cur;            // gliding cutoff E, Hz
    float warp_cur;              // gliding prewarp frequency F, Hz
    float pi_over_fs;
    float tan_warp;   // t = tan(pi F / fs)
    float k_in;       // E F / (E t + F)
    float k_state;    // E t / (E t + F)
    float inv_cutoff; // about 1 / E
    float cutoff;     // target cutoff, Hz
    float warp_mix;   // 0 prewarps at warp_freq, 1 at the cutoff
    float warp_freq;  // Hz
};

struct tl_lp1_state {
    float y_prev; // previous output
    float v_prev; // previous highpass part (x - y), scaled by the cutoff
};

inline void tl_lp1_init(tl_lp1_coeffs* c) {
    tl_smoother_init(&c->smoother);
    c->smoother.thr = std::bit_cast<float>(0x3A83126Fu); // 0.001
    c->cutoff = 1000.0f;
    c->warp_mix = 0.0f;
    c->warp_freq = 1000.0f;
}

inline void tl_lp1_set_rate(tl_lp1_coeffs* c, float sample_rate) {
    constexpr float pi = std::bit_cast<float>(0x40490FDBu);
    tl_smoother_set_rate(&c->smoother, sample_rate);
    c->pi_over_fs = pi / sample_rate;
}

inline float tl_lp1_warp_target(const tl_lp1_coeffs* c) {
    return ((c->cutoff - c->warp_freq) * c->warp_mix) + c->warp_freq;
}

// 0.499 pi: keeps the prewarp frequency below 0.499 times the rate.
constexpr float tl_lp1_max_warp_angle = std::bit_cast<float>(0x3FC8A8E9u);

// True while the cutoff or the prewarp frequency has not reached its target.
// != is also true for NaN, which then counts as still moving.
inline bool tl_lp1_gliding(const tl_lp1_coeffs* c) {
    return tl_lp1_warp_target(c) != c->warp_cur || c->cutoff != c->cutoff_cur;
}

// Advances the glides by one sample and refreshes the coefficients. Without
// force and with nothing gliding it returns before writing any field.
inline void tl_lp1_do_update_coeffs(tl_lp1_coeffs* c, bool force) {
    float warp_target = tl_lp1_warp_target(c);
    // != is also true for NaN, which then counts as still moving.
    bool warp_moving = warp_target != c->warp_cur;
    bool cutoff_moving = c->cutoff != c->cutoff_cur;
    if (!force && !warp_moving && !cutoff_moving) {
        return;
    }
    if (force || warp_moving) {
        c->warp_cur = tl_smoother_step_sticky(&c->smoother, c->warp_cur, warp_target);
        float w = c->warp_cur * c->pi_over_fs;
        if (!(w < tl_lp1_max_warp_angle)) {
            w = tl_lp1_max_warp_angle;
        }
        c->tan_warp = tl_fast_tan(w);
    }
    if (force || cutoff_moving) {
        c->cutoff_cur = tl_smoother_step_sticky(&c->smoother, c->cutoff_cur, c->cutoff);
        c->inv_cutoff = tl_fast_rcp(c->cutoff_cur);
    }
    float m = tl_fast_rcp((c->cutoff_cur * c->tan_warp) + c->warp_cur) * c->cutoff_cur;
    c->k_in = m * c->warp_cur;
    c->k_state = m * c->tan_warp;
}

// Computes everything for the current targets; no glide is pending afterwards.
inline void tl_lp1_prepare(tl_lp1_coeffs* c) {
    tl_smoother_prepare(&c->smoother);
    c->cutoff_cur = c->cutoff;
    c->warp_cur = tl_lp1_warp_target(c);
    tl_lp1_do_update_coeffs(c, true);
}

inline void tl_lp1_set_cutoff(tl_lp1_coeffs* c, float hz) {
    c->cutoff = hz;
}

inline void tl_lp1_set_warp_freq(tl_lp1_coeffs* c, float hz) {
    c->warp_freq = hz;
}

inline void tl_lp1_clear(tl_lp1_state* s) {
    s->y_prev = 0.0f;
    s->v_prev = 0.0f;
}

// False once an infinity or a NaN is in the memory, where it would reach every
// later output. Read on the bits, whatever the compiler assumes of floats.
inline bool tl_lp1_state_finite(const tl_lp1_state* s) {
    constexpr uint32_t exponent_mask = 0x7F800000u; // all ones: infinite or NaN
    return (std::bit_cast<uint32_t>(s->y_prev) & exponent_mask) != exponent_mask &&
           (std::bit_cast<uint32_t>(s->v_prev) & exponent_mask) != exponent_mask;
}

// One sample with the given coefficients.
inline float tl_lp1_tick_with(float k_in, float k_state, float inv_cutoff, tl_lp1_state* s,
                              float x) {
    float a = (x - s->y_prev) * k_in;
    float b = s->v_prev * k_state;
    float v = a - b;
    float y = x - (inv_cutoff * v);
    s->y_prev = y;
    s->v_prev = v;
    return y;
}

inline float tl_lp1_tick(const tl_lp1_coeffs* c, tl_lp1_state* s, float x) {
    return tl_lp1_tick_with(c->k_in, c->k_state, c->inv_cutoff, s, x);
}
