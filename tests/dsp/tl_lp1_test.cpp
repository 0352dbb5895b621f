// SPDX-License-Identifier: MIT
#include "tl_lp1.h"

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "bit_match.h"

namespace {

// Pins a lowpass to exact float bits, for its settled coefficients, its output and a cutoff glide.
// One fixture prepares the coefficients, so the current values start on their targets, and its
// tick first advances the coefficients by one sample and then filters with them. The fixture sets
// no cutoff, so the tests rely on the init default of 1000 Hz.
struct PreparedLowpass {
    tl_lp1_coeffs coeffs{};
    tl_lp1_state state{};

    PreparedLowpass(float sampleRate, float warpFreq) {
        tl_lp1_init(&coeffs);
        tl_lp1_set_warp_freq(&coeffs, warpFreq);
        tl_lp1_set_rate(&coeffs, sampleRate);
        tl_lp1_prepare(&coeffs);
        tl_lp1_clear(&state);
    }

    float tick(float x) {
        tl_lp1_do_update_coeffs(&coeffs, false);
        return tl_lp1_tick(&coeffs, &state, x);
    }
};

TEST(Lowpass, CoefficientsAndImpulseResponseAt48k) {
    PreparedLowpass lp(48000.0f, 1000.0f);
    EXPECT_TRUE(HasBits(lp.coeffs.pi_over_fs, 0x3889421F));
    EXPECT_TRUE(HasBits(lp.coeffs.tan_warp, 0x3D85CCEC));
    // With cutoff and warp frequency equal, these follow from t = tan_warp, about 0.0653: k_in is
    // near 1000 / (1 + t) = 938.7 and k_state near t / (1 + t) = 0.0613.
    EXPECT_TRUE(HasBits(lp.coeffs.k_in, 0x446AAAF7));
    EXPECT_TRUE(HasBits(lp.coeffs.k_state, 0x3D7B3079));
    EXPECT_TRUE(HasBits(lp.coeffs.inv_cutoff, 0x3A83120D));
    EXPECT_TRUE(HasBits(lp.coeffs.cutoff_cur, bitsOf(1000.0f)));
    EXPECT_TRUE(HasBits(lp.coeffs.warp_cur, bitsOf(1000.0f)));

    const uint32_t impulseResponse[] = {0x3D7B3EF0, 0x3DEBCEDE, 0x3DCEE1F9, 0x3DB58166, 0x3D9F3DBA};
    float x = 1.0f;
    for (uint32_t expected : impulseResponse) {
        EXPECT_TRUE(HasBits(lp.tick(x), expected));
        x = 0.0f;
    }
}

TEST(Lowpass, ConstantInputSettlesJustBelowOne) {
    PreparedLowpass lp(48000.0f, 1000.0f);
    float y = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        y = lp.tick(1.0f);
    }
    // Three float steps below 1.0, about 0.9999998: rounding halts the approach short of the
    // input.
    EXPECT_TRUE(HasBits(y, 0x3F7FFFFD));
}

TEST(Lowpass, PrewarpAngleIsLimitedBelowNyquist) {
    // 20000 Hz lies above the 16000 Hz Nyquist frequency, where the angle pi * 20000 / 32000 =
    // 1.96 passes pi / 2 and its tangent turns negative. The limit keeps the result large but
    // positive.
    PreparedLowpass lp(32000.0f, 20000.0f);
    EXPECT_TRUE(HasBits(lp.coeffs.tan_warp, 0x439F2CA1));
}

TEST(Lowpass, SettledUpdateWritesNothing) {
    PreparedLowpass lp(48000.0f, 1000.0f);
    // Copied as raw bytes, so that the comparison covers any padding too.
    unsigned char before[sizeof lp.coeffs];
    std::memcpy(before, &lp.coeffs, sizeof before);
    tl_lp1_do_update_coeffs(&lp.coeffs, false);
    EXPECT_EQ(std::memcmp(before, &lp.coeffs, sizeof before), 0);
}

// A cutoff glide moves only the cutoff side, ends exactly on the target after
// the smoother's glide length, and leaves the coefficients of a fresh
// preparation at the new cutoff.
TEST(Lowpass, CutoffGlideEndsOnPreparedCoefficients) {
    PreparedLowpass lp(48000.0f, 1000.0f);
    tl_lp1_set_cutoff(&lp.coeffs, 2000.0f);
    const float tanBefore = lp.coeffs.tan_warp;
    int samples = 0;
    // The cap turns a glide that never arrives into a wrong count instead of an endless loop.
    while (lp.coeffs.cutoff_cur != 2000.0f && samples < 100000) {
        lp.tick(0.0f);
        ++samples;
    }
    EXPECT_EQ(samples, 1492);
    EXPECT_TRUE(HasBits(lp.coeffs.tan_warp, bitsOf(tanBefore)));

    PreparedLowpass fresh(48000.0f, 1000.0f);
    tl_lp1_set_cutoff(&fresh.coeffs, 2000.0f);
    tl_lp1_prepare(&fresh.coeffs);
    EXPECT_TRUE(HasBits(lp.coeffs.inv_cutoff, bitsOf(fresh.coeffs.inv_cutoff)));
    EXPECT_TRUE(HasBits(lp.coeffs.k_in, bitsOf(fresh.coeffs.k_in)));
    EXPECT_TRUE(HasBits(lp.coeffs.k_state, bitsOf(fresh.coeffs.k_state)));
}

} // namespace
