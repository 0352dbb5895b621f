// SPDX-License-Identifier: MIT
// The pipelined glide (tl_hs1_glide) on four lanes and on eight, and which of
// the two this processor runs best. Both give the same bits; eight lanes are
// compiled for AVX2 on x86-64 and split into halves elsewhere.
#pragma once

#include <stdint.h>

#include "tl_hs1.h"
#include "tl_lp1.h"

int32_t tl_hs1_glide_lanes4(tl_lp1_coeffs* lp_coeffs, tl_lp1_state* lp_state,
                            tl_hs1_smoothed_gain* dry_gain, tl_hs1_smoothed_gain* wet_gain,
                            const float* in, float* out, int32_t count);

// Call only where tl_hs1_glide_widest_lanes() is 8, or on a processor other
// than x86-64.
int32_t tl_hs1_glide_lanes8(tl_lp1_coeffs* lp_coeffs, tl_lp1_state* lp_state,
                            tl_hs1_smoothed_gain* dry_gain, tl_hs1_smoothed_gain* wet_gain,
                            const float* in, float* out, int32_t count);

// 8 on an x86-64 processor with AVX2 whose system saves the 256-bit
// registers, else 4. Asks the processor itself (CPUID, XGETBV): no library.
int32_t tl_hs1_glide_widest_lanes(void);
