// SPDX-License-Identifier: MIT
#include "tl_hs1_glide_lanes.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "bit_match.h"
#include "tl_fast.h"
#include "tl_hs1.h"
#include "tl_lp1.h"

namespace {

using GlidePath = int32_t (*)(tl_lp1_coeffs*, tl_lp1_state*, tl_hs1_smoothed_gain*,
                              tl_hs1_smoothed_gain*, const float*, float*, int32_t);

// Deterministic pseudo-random numbers, the same sequence on every platform.
struct Random {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float unit() { return static_cast<float>(next()) * (1.0f / 16777216.0f); }
    int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint32_t>(n)); }
};

// A block as dspProcess runs it, on the given glide path.
void processOn(GlidePath path, tl_hs1_coeffs* c, tl_hs1_state* s, const float* in, float* out,
               int32_t n) {
    tl_hs1_block_update(c);
    int32_t i = 0;
    if (n > 0 && tl_lp1_gliding(&c->lp)) {
        i = path(&c->lp, &s->lp, &c->dry_gain, &c->lp_gain, in, out, n);
        ASSERT_GE(i, 0);
        ASSERT_LE(i, n);
        // It may stop early only where the glides are over.
        ASSERT_TRUE(i == n || !tl_lp1_gliding(&c->lp)) << "stopped at " << i << " of " << n;
    }
    for (; i < n; ++i) {
        out[i] = tl_hs1_tick(c, s, in[i]);
    }
}

// Random automation against the shelf ticked one sample at a time: blocks of
// every length (short ones, ones that do not fill a group, ones long enough
// for the glides to end inside them), new cutoff, new gain, both or neither
// before each, in sessions at different sample rates. Outputs and records must
// match to the bit after every block.
void matchesShelfTickedSampleBySample(GlidePath path, uint32_t seed) {
    Random random{seed};
    const float rates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f, 192000.0f};
    std::vector<float> in(5000);
    std::vector<float> out(in.size());
    for (int32_t session = 0; session < 6; ++session) {
        tl_hs1_coeffs coeffs{};
        tl_hs1_state state{};
        tl_hs1_init(&coeffs);
        tl_hs1_set_rate(&coeffs, rates[random.below(5)]);
        tl_hs1_prepare(&coeffs);
        tl_hs1_clear(&state);
        tl_hs1_coeffs refCoeffs = coeffs;
        tl_hs1_state refState = state;

        for (int32_t block = 0; block < 60; ++block) {
            const uint32_t change = random.next() % 4; // none, cutoff, gain, both
            if ((change & 1u) != 0) {
                // Now and then a value no host sends, which the glides must
                // handle as the one-sample updates do. An infinity makes the
                // glides not a number (the processor's one default NaN); a NaN
                // set here would meet that one, and which of two NaNs an
                // operation passes on is the compiler's choice of operand
                // order, which no build promises.
                const float unusual[] = {std::numeric_limits<float>::infinity(), -0.0f, 0.0f,
                                         -std::numeric_limits<float>::infinity()};
                const int32_t pick = random.below(200);
                const float hz =
                    pick < 4 ? unusual[pick] : 20.0f * tl_fast_pow2(random.unit() * 9.97f);
                tl_hs1_set_cutoff(&coeffs, hz);
                tl_hs1_set_cutoff(&refCoeffs, hz);
            }
            if ((change & 2u) != 0) {
                const float gain = tl_fast_db_to_gain((random.unit() * 40.0f) - 20.0f);
                tl_hs1_set_high_gain(&coeffs, gain);
                tl_hs1_set_high_gain(&refCoeffs, gain);
            }
            const int32_t kind = random.below(4);
            const int32_t n = kind == 0   ? random.below(9)
                              : kind == 1 ? random.below(300)
                              : kind == 2 ? 32 * (1 + random.below(8))
                                          : random.below(5000);
            for (int32_t i = 0; i < n; ++i) {
                in[static_cast<size_t>(i)] = (random.unit() * 2.0f) - 1.0f;
            }

            SCOPED_TRACE(testing::Message() << "session " << session << ", block " << block
                                            << " of " << n << " samples");
            processOn(path, &coeffs, &state, in.data(), out.data(), n);
            tl_hs1_block_update(&refCoeffs);
            for (int32_t i = 0; i < n; ++i) {
                const float expected =
                    tl_hs1_tick(&refCoeffs, &refState, in[static_cast<size_t>(i)]);
                ASSERT_TRUE(HasBits(out[static_cast<size_t>(i)], bitsOf(expected)))
                    << "sample " << i;
            }
            ASSERT_EQ(std::memcmp(&refCoeffs, &coeffs, sizeof coeffs), 0);
            ASSERT_EQ(std::memcmp(&refState, &state, sizeof state), 0);
        }
    }
}

TEST(GlidePath, FourLanesMatchTheShelfTickedSampleBySample) {
    matchesShelfTickedSampleBySample(tl_hs1_glide_lanes4, 0x4C414E34u);
}

TEST(GlidePath, EightLanesMatchTheShelfTickedSampleBySample) {
#if defined(__x86_64__)
    if (tl_hs1_glide_widest_lanes() != 8) {
        GTEST_SKIP() << "this processor has no AVX2, which the eight-lane path needs here";
    }
#endif
    matchesShelfTickedSampleBySample(tl_hs1_glide_lanes8, 0x4C414E38u);
}

// The lanes dspProcess takes: 8 only on x86-64, and never more than the
// processor offers, which the eight-lane test above then exercises.
TEST(GlidePath, WidestLanesAreFourOrEight) {
    const int32_t lanes = tl_hs1_glide_widest_lanes();
#if defined(__x86_64__)
    EXPECT_TRUE(lanes == 4 || lanes == 8) << lanes;
#else
    EXPECT_EQ(lanes, 4);
#endif
}

} // namespace
