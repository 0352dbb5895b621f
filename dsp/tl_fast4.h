// SPDX-License-Identifier: MIT
// Four-lane versions of the fast approximations that a gliding lowpass needs
// on every sample. Each lane gives exactly the bits of the scalar function in
// tl_fast.h: the float operations are the same, in the same order, and every
// vector operation rounds lane by lane like its scalar counterpart.
//
// Written with the GCC/clang vector extension, so no intrinsics header is
// needed and the code builds for every target of the plug-in.
#pragma once

#include <stdint.h>
#include <bit>

#include "tl_fast.h"

typedef float tl_f32x4 __attribute__((vector_size(16)));
typedef uint32_t tl_u32x4 __attribute__((vector_size(16)));
typedef int32_t tl_i32x4 __attribute__((vector_size(16)));

inline tl_f32x4 tl_fast4_splat(float x) {
    return tl_f32x4{x, x, x, x};
}
inline tl_f32x4 tl_fast4_load(const float* p) {
    return tl_f32x4{p[0], p[1], p[2], p[3]};
}
inline tl_u32x4 tl_fast4_splat_bits(uint32_t b) {
    return tl_u32x4{b, b, b, b};
}
inline tl_u32x4 tl_fast4_bits(tl_f32x4 x) {
    return std::bit_cast<tl_u32x4>(x);
}
inline tl_f32x4 tl_fast4_from_bits(tl_u32x4 b) {
    return std::bit_cast<tl_f32x4>(b);
}

// Lanes of a where the mask lane is all ones, of b where it is zero.
inline tl_f32x4 tl_fast4_select(tl_i32x4 mask, tl_f32x4 a, tl_f32x4 b) {
    tl_u32x4 m = std::bit_cast<tl_u32x4>(mask);
    return tl_fast4_from_bits((tl_fast4_bits(a) & m) | (tl_fast4_bits(b) & ~m));
}

inline tl_f32x4 tl_fast4_rcp(tl_f32x4 x) {
    tl_f32x4 r0 = tl_fast4_from_bits(tl_fast4_splat_bits(0x7EF0E840u) - tl_fast4_bits(x));
    tl_f32x4 r1 = (r0 + r0) - ((x * r0) * r0);
    tl_f32x4 r2 = (r1 + r1) - ((x * r1) * r1);
    return r2;
}

// Same results as tl_fast_trunc for every input, without its per-lane shift
// (which SSE2 lacks): below 2^23 in magnitude the integer conversion truncates
// exactly, and or-ing the sign back turns a zero result into the signed zero
// that clearing the bits would leave. From 2^23 on (including infinities and
// NaN) x is returned unchanged, as there.
inline tl_f32x4 tl_fast4_trunc(tl_f32x4 x) {
    tl_u32x4 b = tl_fast4_bits(x);
    tl_i32x4 magnitude = std::bit_cast<tl_i32x4>(b & tl_fast4_splat_bits(0x7FFFFFFFu));
    tl_i32x4 has_fraction = magnitude < tl_i32x4{0x4B000000, 0x4B000000, 0x4B000000, 0x4B000000};
    // Lanes that take x unchanged convert a zero instead, which is always defined.
    tl_f32x4 convertible = tl_fast4_select(has_fraction, x, tl_fast4_splat(0.0f));
    tl_f32x4 whole =
        __builtin_convertvector(__builtin_convertvector(convertible, tl_i32x4), tl_f32x4);
    tl_f32x4 signed_whole =
        tl_fast4_from_bits(tl_fast4_bits(whole) | (b & tl_fast4_splat_bits(tl_fast_sign_bit)));
    return tl_fast4_select(has_fraction, signed_whole, x);
}

inline tl_f32x4 tl_fast4_floor(tl_f32x4 x) {
    tl_f32x4 t = tl_fast4_trunc(x);
    tl_f32x4 d = x - t;
    tl_u32x4 both_negative = (tl_fast4_bits(d) & tl_fast4_bits(x)) >> 31;
    tl_f32x4 step = tl_fast4_from_bits(tl_fast4_splat_bits(0x3F800000u) &
                                       (tl_fast4_splat_bits(0u) - both_negative));
    return t - step;
}

inline tl_f32x4 tl_fast4_abs(tl_f32x4 x) {
    return tl_fast4_from_bits(tl_fast4_bits(x) & ~tl_fast4_splat_bits(tl_fast_sign_bit));
}

inline tl_f32x4 tl_fast4_sin_turns(tl_f32x4 x) {
    const tl_f32x4 half_pi = tl_fast4_splat(std::bit_cast<float>(0x3FC90FDBu));
    const tl_f32x4 minus_half_pi = tl_fast4_splat(std::bit_cast<float>(0xBFC90FDBu));
    const tl_f32x4 c3 = tl_fast4_splat(std::bit_cast<float>(0xBDE2CB8Fu));
    const tl_f32x4 c2 = tl_fast4_splat(std::bit_cast<float>(0xBD6B0CE4u));
    const tl_f32x4 minus_one = tl_fast4_splat(-1.0f);
    tl_f32x4 phi = x - tl_fast4_floor(x);
    tl_f32x4 s = (phi + phi) + minus_one;
    tl_f32x4 abs_s = tl_fast4_abs(s);
    tl_f32x4 a = tl_fast4_abs((abs_s + abs_s) + minus_one);
    tl_f32x4 y = (a * minus_half_pi) + half_pi;
    tl_f32x4 p = (((y * c3) + c2) * (y * y)) + y;
    tl_f32x4 sign = tl_fast4_from_bits(tl_fast4_splat_bits(0x3F800000u) |
                                       (~tl_fast4_bits(s) & tl_fast4_splat_bits(tl_fast_sign_bit)));
    return p * sign;
}

inline tl_f32x4 tl_fast4_tan(tl_f32x4 w) {
    const tl_f32x4 inv_two_pi = tl_fast4_splat(std::bit_cast<float>(0x3E22F983u));
    tl_f32x4 u = inv_two_pi * w;
    tl_f32x4 sn = tl_fast4_sin_turns(u);
    tl_f32x4 cs = tl_fast4_sin_turns(u + tl_fast4_splat(0.25f));
    return tl_fast4_rcp(cs) * sn;
}
