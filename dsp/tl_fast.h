// SPDX-License-Identifier: MIT
// Fast single-precision approximations used for every filter coefficient.
//
// Each function is a fixed sequence of IEEE single-precision operations,
// rounded after every step in the order written, so the results are the same
// bits on every platform and at every optimisation level. No math library is
// used. The code must be built without FMA contraction and without fast-math;
// expressions are parenthesised fully so nothing is left to the compiler's
// choice of evaluation order.
#pragma once

#include <stdint.h>
#include <bit>

#if defined(__FAST_MATH__)
#error "the filter needs strict IEEE arithmetic: do not build it with -ffast-math"
#endif

inline uint32_t tl_fast_bits(float x) {
    return std::bit_cast<uint32_t>(x);
}
inline float tl_fast_from_bits(uint32_t b) {
    return std::bit_cast<float>(b);
}

constexpr uint32_t tl_fast_sign_bit = 0x80000000u;
constexpr float tl_fast_smallest_normal = std::bit_cast<float>(0x00800000u);

inline float tl_fast_abs(float x) {
    return tl_fast_from_bits(tl_fast_bits(x) & ~tl_fast_sign_bit);
}

// About 1/x for positive normal x up to 8.0055157e37: a bit-pattern seed and
// two Newton steps. rcp(1) is 0.9999879, not 1.
inline float tl_fast_rcp(float x) {
    float r0 = tl_fast_from_bits(0x7EF0E840u - tl_fast_bits(x));
    float r1 = (r0 + r0) - ((x * r0) * r0);
    float r2 = (r1 + r1) - ((x * r1) * r1);
    return r2;
}

// About sqrt(x); 0 for x below the smallest normal (zero, negatives,
// subnormals). Very small and very large arguments are scaled by 2^64 or
// 2^-64 first so the reciprocal seed stays valid, and the result is scaled
// back by 2^-32 or 2^32.
inline float tl_fast_sqrt(float x) {
    if (x < tl_fast_smallest_normal) {
        return 0.0f;
    }
    uint32_t b = tl_fast_bits(x);
    uint32_t top_exponent_bits = (b >> 29) & 3u;
    uint32_t shift = 8u * top_exponent_bits;
    uint32_t scale_in = (0x200000E0u << shift) & 0xE0000000u;
    uint32_t scale_out = (0x100000F0u << shift) & 0xF0000000u;

    uint32_t b_scaled = b + scale_in;
    float x_scaled = tl_fast_from_bits(b_scaled);
    float half_rcp = tl_fast_rcp(x_scaled) * -0.5f;

    // Logical shift, then clear the sign bit: the same value an arithmetic
    // shift of the signed difference would give.
    uint32_t seed = (((b_scaled - 0x3F82A127u) >> 1) + 0x3F7D8FC7u) & 0x7FFFFFFFu;
    float s0 = tl_fast_from_bits(seed);
    float s1 = ((((half_rcp * s0) * s0) + 0.5f) * s0) + s0;
    float s2 = ((((half_rcp * s1) * s1) + 0.5f) * s1) + s1;
    return tl_fast_from_bits(tl_fast_bits(s2) - scale_out);
}

// About 2^x; 0 for x <= -126. Exact at integers from -125 to 127; meaningless
// from 128 on.
inline float tl_fast_pow2(float x) {
    constexpr float c3 = std::bit_cast<float>(0x3DA2B23Fu);
    constexpr float c2 = std::bit_cast<float>(0x3E68DE81u);
    constexpr float c1 = std::bit_cast<float>(0x3F317218u);
    if (x < -126.0f) {
        return 0.0f;
    }
    // Keeps the integer conversion defined for NaN and huge arguments, where
    // the result is meaningless anyway; every x below 128 passes unchanged.
    if (!(x < 128.0f)) {
        x = 128.0f;
    }
    // Truncate, then step one lower whenever the sign bit is set (also for
    // negative integers and -0), so f lies in [0, 1].
    int32_t i = static_cast<int32_t>(x) - static_cast<int32_t>(tl_fast_bits(x) >> 31);
    float f = x - static_cast<float>(i);
    float p = tl_fast_from_bits(static_cast<uint32_t>(i + 127) << 23);
    return ((((c3 * f) + c2) * f) + c1) * (f * p) + p;
}

// About 10^(d/20). 0 dB gives exactly 1.
inline float tl_fast_db_to_gain(float d) {
    constexpr float log2_10_over_20 = std::bit_cast<float>(0x3E2A152Du);
    return tl_fast_pow2(d * log2_10_over_20);
}

// x rounded toward zero by clearing its fraction bits.
inline float tl_fast_trunc(float x) {
    uint32_t b = tl_fast_bits(x);
    int32_t exponent = static_cast<int32_t>((b >> 23) & 0xFFu);
    int32_t fraction_bits = 150 - exponent;
    if (fraction_bits < 0) {
        fraction_bits = 0;
    }
    if (fraction_bits > 23) {
        fraction_bits = 23;
    }
    // Below 1 only the sign survives.
    uint32_t mask = exponent < 127 ? tl_fast_sign_bit : 0xFFFFFFFFu;
    mask = (mask >> fraction_bits) << fraction_bits;
    return tl_fast_from_bits(b & mask);
}

// The largest integer not above x; floor(-0) is -0.
inline float tl_fast_floor(float x) {
    float t = tl_fast_trunc(x);
    float d = x - t;
    // 1 when both x and its removed fraction are negative, otherwise 0.
    uint32_t both_negative = (tl_fast_bits(d) & tl_fast_bits(x)) >> 31;
    float step = tl_fast_from_bits(0x3F800000u & (0u - both_negative));
    return t - step;
}

// About sin(2 pi x): the angle is folded into [0, pi/2] and fed to a cubic
// that is exact at the quarter turns.
inline float tl_fast_sin_turns(float x) {
    constexpr float half_pi = std::bit_cast<float>(0x3FC90FDBu);
    constexpr float minus_half_pi = std::bit_cast<float>(0xBFC90FDBu);
    constexpr float c3 = std::bit_cast<float>(0xBDE2CB8Fu);
    constexpr float c2 = std::bit_cast<float>(0xBD6B0CE4u);
    float phi = x - tl_fast_floor(x);
    float s = (phi + phi) + -1.0f;
    float abs_s = tl_fast_abs(s);
    float a = tl_fast_abs((abs_s + abs_s) + -1.0f);
    float y = (a * minus_half_pi) + half_pi;
    float p = (((y * c3) + c2) * (y * y)) + y;
    // s is negative in the first half turn, where the sine is positive.
    float sign = tl_fast_from_bits(0x3F800000u | (~tl_fast_bits(s) & tl_fast_sign_bit));
    return p * sign;
}

// About cos(2 pi x).
inline float tl_fast_cos_turns(float x) {
    return tl_fast_sin_turns(x + 0.25f);
}

// About tan(w) for w in radians from 0 to 0.499 pi. Sine and cosine come from
// the same polynomial, so much of their error cancels in the quotient.
inline float tl_fast_tan(float w) {
    constexpr float inv_two_pi = std::bit_cast<float>(0x3E22F983u);
    float u = inv_two_pi * w;
    float sn = tl_fast_sin_turns(u);
    float cs = tl_fast_sin_turns(u + 0.25f);
    return tl_fast_rcp(cs) * sn;
}
