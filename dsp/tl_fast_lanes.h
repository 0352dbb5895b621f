// SPDX-License-Identifier: MIT
// Vector versions of the fast approximations that a gliding lowpass needs on
// every sample, for four and for eight lanes. Each lane gives exactly the bits
// of the scalar function in tl_fast.h: the float operations are the same, in
// the same order, and every vector operation rounds lane by lane like its
// scalar counterpart.
//
// Written with the GCC/clang vector extension, so no intrinsics header is
// needed and the code builds for every target of the plug-in. Eight lanes are
// instantiated only in tl_hs1_glide_lanes8.cpp, built for AVX2 on x86-64
// (elsewhere the compiler splits them into halves, with the same bits): code
// built for SSE2 would pass them by another convention.
#pragma once

#include <stdint.h>
#include <bit>

#include "tl_fast.h"

// Forced inline: the glide paths are built for their own instruction sets
// (see tl_hs1_glide_lanes8.cpp), and a helper left out of line would run with
// the module's default one and pass vectors by another convention. For the
// same reason vectors are reinterpreted with the builtin, never with
// std::bit_cast, which is a function of the library.
#define TL_LANES_INLINE inline __attribute__((always_inline))

typedef float tl_f32x4 __attribute__((vector_size(16)));
typedef uint32_t tl_u32x4 __attribute__((vector_size(16)));
typedef int32_t tl_i32x4 __attribute__((vector_size(16)));
typedef float tl_f32x8 __attribute__((vector_size(32)));
typedef uint32_t tl_u32x8 __attribute__((vector_size(32)));
typedef int32_t tl_i32x8 __attribute__((vector_size(32)));
typedef uint64_t tl_u64x2 __attribute__((vector_size(16)));
typedef uint64_t tl_u64x4 __attribute__((vector_size(32)));

// The bit-pattern and mask types of a float vector, and its lanes two by two.
template <typename F> struct tl_lanes;
template <> struct tl_lanes<tl_f32x4> {
    typedef tl_u32x4 u;
    typedef tl_i32x4 i;
    typedef tl_u64x2 pairs;
    static constexpr int32_t count = 4;
};
template <> struct tl_lanes<tl_f32x8> {
    typedef tl_u32x8 u;
    typedef tl_i32x8 i;
    typedef tl_u64x4 pairs;
    static constexpr int32_t count = 8;
};

// Written out lane by lane, which the compilers turn into one broadcast.
template <typename V, typename T> TL_LANES_INLINE V tl_fastv_splat_of(T x) {
    if constexpr (sizeof(V) / sizeof x == 4) {
        return V{x, x, x, x};
    } else {
        return V{x, x, x, x, x, x, x, x};
    }
}
template <typename F> TL_LANES_INLINE F tl_fastv_splat(float x) {
    return tl_fastv_splat_of<F>(x);
}
template <typename F> TL_LANES_INLINE typename tl_lanes<F>::u tl_fastv_splat_bits(uint32_t b) {
#if defined(__x86_64__) && !defined(__clang__)
    // With AVX, GCC builds an integer vector constant through a general
    // register, in three instructions, and loads a float one with a single
    // broadcast. The empty statement keeps it from turning the one into the
    // other.
    if constexpr (tl_lanes<F>::count == 8) {
        F f = tl_fastv_splat<F>(__builtin_bit_cast(float, b));
        __asm__("" : "+x"(f));
        return __builtin_bit_cast(typename tl_lanes<F>::u, f);
    }
#endif
    return tl_fastv_splat_of<typename tl_lanes<F>::u>(b);
}
template <typename F> TL_LANES_INLINE typename tl_lanes<F>::u tl_fastv_bits(F x) {
    return __builtin_bit_cast(typename tl_lanes<F>::u, x);
}
template <typename F> TL_LANES_INLINE F tl_fastv_from_bits(typename tl_lanes<F>::u b) {
    return __builtin_bit_cast(F, b);
}
template <typename F> TL_LANES_INLINE F tl_fastv_load(const float* p) {
    F v;
    for (int32_t j = 0; j < tl_lanes<F>::count; ++j) {
        v[j] = p[j];
    }
    return v;
}

// Lanes of a where the mask lane is all ones, of b where it is zero.
template <typename F> TL_LANES_INLINE F tl_fastv_select(typename tl_lanes<F>::i mask, F a, F b) {
    auto m = __builtin_bit_cast(typename tl_lanes<F>::u, mask);
    return tl_fastv_from_bits<F>((tl_fastv_bits(a) & m) | (tl_fastv_bits(b) & ~m));
}

// a < b ? a : b lane by lane, so a NaN in either lane gives b: the rule of
// x86's minimum instruction, which does it in one.
template <typename F> TL_LANES_INLINE F tl_fastv_less_or(F a, F b) {
#if defined(__x86_64__)
    if constexpr (tl_lanes<F>::count == 4) {
        return __builtin_ia32_minps(a, b);
    } else {
        return __builtin_ia32_minps256(a, b);
    }
#else
    return tl_fastv_select(a < b, a, b);
#endif
}

template <typename F> TL_LANES_INLINE F tl_fastv_rcp(F x) {
    F r0 = tl_fastv_from_bits<F>(tl_fastv_splat_bits<F>(0x7EF0E840u) - tl_fastv_bits(x));
    F r1 = (r0 + r0) - ((x * r0) * r0);
    F r2 = (r1 + r1) - ((x * r1) * r1);
    return r2;
}

// Same results as tl_fast_trunc for every input, without its per-lane shift
// (which SSE2 lacks): below 2^23 in magnitude the integer conversion truncates
// exactly, and or-ing the sign back turns a zero result into the signed zero
// that clearing the bits would leave. From 2^23 on (including infinities and
// NaN) x is returned unchanged, as there.
template <typename F> TL_LANES_INLINE F tl_fastv_trunc(F x) {
    typedef typename tl_lanes<F>::i I;
    auto b = tl_fastv_bits(x);
    I magnitude = __builtin_bit_cast(I, b & tl_fastv_splat_bits<F>(0x7FFFFFFFu));
    I has_fraction = magnitude < tl_fastv_splat_of<I>(int32_t{0x4B000000});
    // Lanes that take x unchanged convert a zero instead, which is always defined.
    F convertible = tl_fastv_select(has_fraction, x, tl_fastv_splat<F>(0.0f));
    F whole = __builtin_convertvector(__builtin_convertvector(convertible, I), F);
    F signed_whole = tl_fastv_from_bits<F>(tl_fastv_bits(whole) |
                                           (b & tl_fastv_splat_bits<F>(tl_fast_sign_bit)));
    return tl_fastv_select(has_fraction, signed_whole, x);
}

template <typename F> TL_LANES_INLINE F tl_fastv_floor(F x) {
    F t = tl_fastv_trunc(x);
    F d = x - t;
    auto both_negative = (tl_fastv_bits(d) & tl_fastv_bits(x)) >> 31;
    F step = tl_fastv_from_bits<F>(tl_fastv_splat_bits<F>(0x3F800000u) &
                                   (tl_fastv_splat_bits<F>(0u) - both_negative));
    return t - step;
}

template <typename F> TL_LANES_INLINE F tl_fastv_abs(F x) {
    return tl_fastv_from_bits<F>(tl_fastv_bits(x) & ~tl_fastv_splat_bits<F>(tl_fast_sign_bit));
}

// True when any lane of a comparison's result is set. x86 reads the lanes'
// top bits in one instruction (the eight-lane one exists only in AVX code,
// where alone eight lanes are instantiated); elsewhere two lanes at a time.
template <typename F> TL_LANES_INLINE bool tl_fastv_any(typename tl_lanes<F>::i mask) {
#if defined(__x86_64__)
    if constexpr (tl_lanes<F>::count == 4) {
        return __builtin_ia32_movmskps(__builtin_bit_cast(F, mask)) != 0;
    } else {
        return __builtin_ia32_movmskps256(__builtin_bit_cast(F, mask)) != 0;
    }
#else
    const auto pairs = __builtin_bit_cast(typename tl_lanes<F>::pairs, mask);
    uint64_t any = 0;
#pragma GCC unroll 4
    for (int32_t j = 0; j < tl_lanes<F>::count / 2; ++j) {
        any |= pairs[j];
    }
    return any != 0;
#endif
}

// Lanes outside [+0, 1), and true when there are none: in it, the bits are
// below those of 1 (so no sign, and no NaN).
template <typename F> TL_LANES_INLINE auto tl_fastv_not_unit(F x) {
    return tl_fastv_bits(x) >= tl_fastv_splat_bits<F>(0x3F800000u);
}
template <typename F> TL_LANES_INLINE bool tl_fastv_all_unit(F x) {
    return !tl_fastv_any<F>(tl_fastv_not_unit(x));
}

// tl_fastv_sin_turns from phi = x - floor(x).
template <typename F> TL_LANES_INLINE F tl_fastv_sin_turns_of_phase(F phi) {
    const F half_pi = tl_fastv_splat<F>(std::bit_cast<float>(0x3FC90FDBu));
    const F minus_half_pi = tl_fastv_splat<F>(std::bit_cast<float>(0xBFC90FDBu));
    const F c3 = tl_fastv_splat<F>(std::bit_cast<float>(0xBDE2CB8Fu));
    const F c2 = tl_fastv_splat<F>(std::bit_cast<float>(0xBD6B0CE4u));
    const F minus_one = tl_fastv_splat<F>(-1.0f);
    F s = (phi + phi) + minus_one;
    F abs_s = tl_fastv_abs(s);
    F a = tl_fastv_abs((abs_s + abs_s) + minus_one);
    F y = (a * minus_half_pi) + half_pi;
    F p = (((y * c3) + c2) * (y * y)) + y;
    F sign = tl_fastv_from_bits<F>(tl_fastv_splat_bits<F>(0x3F800000u) |
                                   (~tl_fastv_bits(s) & tl_fastv_splat_bits<F>(tl_fast_sign_bit)));
    return p * sign;
}

template <typename F> TL_LANES_INLINE F tl_fastv_sin_turns(F x) {
    return tl_fastv_sin_turns_of_phase(x - tl_fastv_floor(x));
}

// tl_fastv_sin_turns for x with tl_fastv_all_unit(x), the same bits: floor(x)
// is +0 there, so only its subtraction remains.
template <typename F> TL_LANES_INLINE F tl_fastv_sin_turns_unit(F x) {
    return tl_fastv_sin_turns_of_phase(x - tl_fastv_splat<F>(0.0f));
}

template <typename F> TL_LANES_INLINE F tl_fastv_tan(F w) {
    const F inv_two_pi = tl_fastv_splat<F>(std::bit_cast<float>(0x3E22F983u));
    F u = inv_two_pi * w;
    F sn = tl_fastv_sin_turns(u);
    F cs = tl_fastv_sin_turns(u + tl_fastv_splat<F>(0.25f));
    return tl_fastv_rcp(cs) * sn;
}
