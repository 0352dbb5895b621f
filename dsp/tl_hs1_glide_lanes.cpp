// SPDX-License-Identifier: MIT
#include "tl_hs1_glide_lanes.h"

#include <stdint.h>

#include "tl_fast_lanes.h"
#include "tl_hs1_glide.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

// Everything the glide path calls is inlined into it: a call inside the loop
// would send the whole filter state through memory.
__attribute__((flatten)) int32_t tl_hs1_glide_lanes4(tl_lp1_coeffs* lp_coeffs,
                                                     tl_lp1_state* lp_state,
                                                     tl_hs1_smoothed_gain* dry_gain,
                                                     tl_hs1_smoothed_gain* wet_gain,
                                                     const float* in, float* out, int32_t count) {
    return tl_hs1_glide<tl_f32x4>(lp_coeffs, lp_state, dry_gain, wet_gain, in, out, count);
}

int32_t tl_hs1_glide_widest_lanes(void) {
#if defined(__x86_64__)
    unsigned int eax = 0;
    unsigned int ebx = 0;
    unsigned int ecx = 0;
    unsigned int edx = 0;
    constexpr unsigned int osxsave = 1u << 27;
    constexpr unsigned int avx = 1u << 28;
    constexpr unsigned int avx2 = 1u << 5;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & (osxsave | avx)) != (osxsave | avx)) {
        return 4;
    }
    // The system must save and restore the SSE and AVX register state.
    unsigned int xcr0_low = 0;
    unsigned int xcr0_high = 0;
    __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
    if ((xcr0_low & 6u) != 6u) {
        return 4;
    }
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0 || (ebx & avx2) == 0) {
        return 4;
    }
    return 8;
#else
    return 4;
#endif
}
