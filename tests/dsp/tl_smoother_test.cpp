// SPDX-License-Identifier: MIT
#include "tl_smoother.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "bit_match.h"

namespace {

// Checks a smoother that keeps the fraction pole of the remaining distance at each step, and its
// sticky form, which lands on the target once close enough. The helper writes the threshold
// straight into the struct and needs no flag for it, because init sets every bit of the change
// mask and prepare follows. Later direct writes have to raise the matching bit before a block
// update, which recomputes what is flagged and clears the mask.
tl_smoother_coeffs preparedSmoother(float sampleRate, float thr) {
    tl_smoother_coeffs c{};
    tl_smoother_init(&c);
    c.thr = thr;
    tl_smoother_set_rate(&c, sampleRate);
    tl_smoother_prepare(&c);
    return c;
}

const float lowpassThreshold = floatOf(0x3A83126F); // 0.001, as the lowpass sets it

TEST(Smoother, InitDefaults) {
    tl_smoother_coeffs c{};
    tl_smoother_init(&c);
    EXPECT_TRUE(HasBits(c.cutoff, 0x41FEA5D6));
    EXPECT_TRUE(HasBits(c.thr, 0x00000000));
    EXPECT_EQ(c.change_mask, 0xFFFFFFFFu);
}

TEST(Smoother, CoefficientsOfTheDefaultCutoff) {
    struct Case {
        float sampleRate;
        uint32_t rateOver2pi, pole;
    };
    const Case cases[] = {
        {44100.0f, 0x45DB55DD, 0x3F7ED821},
        {48000.0f, 0x45EEBB7F, 0x3F7EEF79},
        {96000.0f, 0x466EBB7F, 0x3F7F7739},
    };
    // A higher rate puts the pole nearer one, about 0.9955, 0.9958 and 0.9979, so that a glide
    // lasts about the same time. The squared threshold does not depend on the rate.
    for (const Case& k : cases) {
        tl_smoother_coeffs c = preparedSmoother(k.sampleRate, lowpassThreshold);
        EXPECT_TRUE(HasBits(c.rate_over_2pi, k.rateOver2pi)) << k.sampleRate;
        EXPECT_TRUE(HasBits(c.pole, k.pole)) << k.sampleRate;
        EXPECT_TRUE(HasBits(c.thr_sq, 0x358637BE)) << k.sampleRate;
        EXPECT_EQ(c.change_mask, 0u);
    }
}

TEST(Smoother, BlockUpdateRecomputesOnlyFlaggedFields) {
    tl_smoother_coeffs c = preparedSmoother(48000.0f, 0.0f);
    const tl_smoother_coeffs reference = preparedSmoother(48000.0f, lowpassThreshold);

    c.thr = lowpassThreshold;
    c.change_mask = tl_smoother_thr_changed;
    float poleBefore = c.pole;
    c.pole = -1.0f; // must survive: its bit is not set
    tl_smoother_block_update(&c);
    EXPECT_TRUE(HasBits(c.thr_sq, bitsOf(reference.thr_sq)));
    EXPECT_TRUE(HasBits(c.pole, bitsOf(-1.0f)));
    EXPECT_EQ(c.change_mask, 0u);

    // The cutoff itself is unchanged, so recomputing must replace the planted -1 with the earlier
    // pole.
    c.change_mask = tl_smoother_cutoff_changed;
    tl_smoother_block_update(&c);
    EXPECT_TRUE(HasBits(c.pole, bitsOf(poleBefore)));
    EXPECT_EQ(c.change_mask, 0u);
}

TEST(Smoother, CutoffAboveLimitMeansNoGlide) {
    tl_smoother_coeffs c = preparedSmoother(48000.0f, 0.0f);
    // Adding one to the bits gives the next float, 16 Hz higher at this size.
    c.cutoff = floatOf(0x4D17C830 + 1); // just above 159154944 Hz
    c.change_mask = tl_smoother_cutoff_changed;
    tl_smoother_block_update(&c);
    EXPECT_TRUE(HasBits(c.pole, 0x00000000));
    EXPECT_TRUE(HasBits(tl_smoother_step(&c, 5.0f, 2.0f), bitsOf(2.0f)));
    EXPECT_TRUE(HasBits(tl_smoother_step_sticky(&c, 5.0f, 2.0f), bitsOf(2.0f)));

    c.cutoff = floatOf(0x4D17C830); // the limit itself still glides
    // Prepare has to recompute the pole although no change bit is raised here.
    tl_smoother_prepare(&c);
    EXPECT_GT(c.pole, 0.0f);
}

TEST(Smoother, StickyStepSnapsWithinThreshold) {
    const tl_smoother_coeffs c = preparedSmoother(48000.0f, lowpassThreshold);
    // The step is taken first, then the distance left is held against 0.1 % of the value, here
    // about 1.0. From 1001 it is 0.996, which snaps; from 1002 it is 1.992, which does not.
    EXPECT_TRUE(HasBits(tl_smoother_step_sticky(&c, 1001.0f, 1000.0f), bitsOf(1000.0f)));
    EXPECT_TRUE(HasBits(tl_smoother_step_sticky(&c, 1002.0f, 1000.0f), 0x447A7F78));
    // The plain step never snaps.
    EXPECT_TRUE(HasBits(tl_smoother_step(&c, 1002.0f, 1000.0f), 0x447A7F78));
    EXPECT_NE(bitsOf(tl_smoother_step(&c, 1001.0f, 1000.0f)), bitsOf(1000.0f));
}

// The exact comparison can end the loop because the sticky step lands on the target itself; the
// cap covers a glide that never does.
int stickyStepsToReach(const tl_smoother_coeffs& c, float from, float to) {
    float y = from;
    int steps = 0;
    while (y != to && steps < 100000) {
        y = tl_smoother_step_sticky(&c, y, to);
        ++steps;
    }
    return steps;
}

TEST(Smoother, StickyGlideLength) {
    const tl_smoother_coeffs c = preparedSmoother(48000.0f, lowpassThreshold);
    // Both glides cover 1000, but the snap distance scales with the value. Near 2000 it is about
    // 2, and 1000 * 0.995842^n first falls below that at n = 1492; near 1000 it is about 1, which
    // takes 1658 steps.
    EXPECT_EQ(stickyStepsToReach(c, 1000.0f, 2000.0f), 1492);
    EXPECT_EQ(stickyStepsToReach(c, 2000.0f, 1000.0f), 1658);
}

} // namespace

namespace {

// The run form of the lowpass's per-sample pattern "step while not at the
// target" must give the bits of that pattern, including at the snap and for a
// target that can never be reached.
TEST(Smoother, GlideRunMatchesStepByStep) {
    const tl_smoother_coeffs c = preparedSmoother(48000.0f, lowpassThreshold);
    const float nan = floatOf(0x7FC00000);
    struct Case {
        float from, to;
        int32_t count;
    };
    const Case cases[] = {
        {1000.0f, 2000.0f, 40}, {1002.0f, 1000.0f, 3}, {1001.0f, 1000.0f, 3}, {500.0f, 500.0f, 4},
        {1000.0f, 0.0f, 40},    {1000.0f, nan, 5},     {nan, 1000.0f, 5},     {1000.0f, 1001.5f, 1},
    };
    for (const Case& k : cases) {
        // Holds the longest run in the table; a case with a larger count would overrun it.
        float values[40];
        float y = k.from;
        const float last = tl_smoother_glide_sticky(&c, k.from, k.to, k.count, values);
        for (int32_t j = 0; j < k.count; ++j) {
            // NaN compares unequal to everything, itself included, so both NaN cases step every
            // time, and only a comparison of bits can match their results.
            if (y != k.to) {
                y = tl_smoother_step_sticky(&c, y, k.to);
            }
            EXPECT_TRUE(HasBits(values[j], bitsOf(y))) << k.from << " -> " << k.to << ", " << j;
        }
        EXPECT_TRUE(HasBits(last, bitsOf(y))) << k.from << " -> " << k.to;
    }
}

} // namespace
