// SPDX-License-Identifier: MIT
// The eight-lane glide path. On x86-64 it is built for AVX2, and only it:
// the scalar headers come first, with the module's own instruction set, and
// the target switch covers the lane code after them, whose eight-lane
// templates nothing else instantiates. Every helper is inlined into the path
// (TL_LANES_INLINE), so no code that runs on any other processor holds an AVX
// instruction, and no vector crosses between code built for different sets.
#include "tl_hs1_glide_lanes.h"

#include <stddef.h>
#include <stdint.h>
#include <bit>

#include "tl_fast.h"
#include "tl_hs1.h"
#include "tl_lp1.h"
#include "tl_smoother.h"

#if defined(__x86_64__) && defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#elif defined(__x86_64__)
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "tl_fast_lanes.h"
#include "tl_hs1_glide.h"
#include "tl_lp1_glide.h"

__attribute__((flatten)) int32_t tl_hs1_glide_lanes8(tl_lp1_coeffs* lp_coeffs,
                                                     tl_lp1_state* lp_state,
                                                     tl_hs1_smoothed_gain* dry_gain,
                                                     tl_hs1_smoothed_gain* wet_gain,
                                                     const float* in, float* out, int32_t count) {
    return tl_hs1_glide<tl_f32x8>(lp_coeffs, lp_state, dry_gain, wet_gain, in, out, count);
}

#if defined(__x86_64__) && defined(__clang__)
#pragma clang attribute pop
#elif defined(__x86_64__)
#pragma GCC pop_options
#endif
