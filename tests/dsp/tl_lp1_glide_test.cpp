// SPDX-License-Identifier: MIT
#include "tl_lp1_glide.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "bit_match.h"
#include "tl_fast_lanes.h"
#include "tl_lp1.h"
#include "tl_smoother.h"

namespace {

struct GlideCase {
    const char* name;
    float sampleRate;
    float cutoff, warpFreq;       // prepared here
    float newCutoff, newWarpFreq; // then set, starting the glides
    int32_t skip;                 // samples advanced one at a time before the run
    int32_t count;
};

// Both quantities moving, one of them only, glides that snap inside the run,
// the prewarp limit, and run lengths that do not fill the last group.
const GlideCase glideCases[] = {
    {"both", 48000.0f, 1000.0f, 1000.0f, 2000.0f, 1500.0f, 0, 16},
    {"both, partial group", 48000.0f, 1000.0f, 1000.0f, 2000.0f, 1500.0f, 0, 7},
    {"single sample", 48000.0f, 1000.0f, 1000.0f, 2000.0f, 1500.0f, 0, 1},
    {"cutoff only", 48000.0f, 1000.0f, 1000.0f, 300.0f, 1000.0f, 0, 13},
    {"warp only", 44100.0f, 1000.0f, 1000.0f, 1000.0f, 5000.0f, 0, 16},
    {"cutoff snaps", 48000.0f, 1000.0f, 1000.0f, 2000.0f, 1500.0f, 1485, 16},
    {"warp snaps", 48000.0f, 1000.0f, 1000.0f, 800.0f, 2000.0f, 1485, 11},
    {"prewarp limit", 32000.0f, 1000.0f, 19000.0f, 1000.0f, 20000.0f, 0, 16},
    {"settled", 48000.0f, 1000.0f, 1000.0f, 1000.0f, 1000.0f, 0, 5},
};

// The plain steps of a glide from value toward target, as the first stage
// takes them: lane j after j + 1 steps, the lanes from n on repeating n - 1.
template <typename F>
F plainSteps(const tl_smoother_coeffs* s, float value, float target, int32_t n) {
    F steps;
    for (int32_t j = 0; j < tl_lanes<F>::count; ++j) {
        if (j < n) {
            value = tl_smoother_step(s, value, target);
        }
        steps[j] = value;
    }
    return steps;
}

template <typename F> void matchesOneUpdatePerSample() {
    constexpr int32_t lanes = tl_lanes<F>::count;
    for (const GlideCase& k : glideCases) {
        tl_lp1_coeffs c{};
        tl_lp1_init(&c);
        tl_lp1_set_cutoff(&c, k.cutoff);
        tl_lp1_set_warp_freq(&c, k.warpFreq);
        tl_lp1_set_rate(&c, k.sampleRate);
        tl_lp1_prepare(&c);
        tl_lp1_set_cutoff(&c, k.newCutoff);
        tl_lp1_set_warp_freq(&c, k.newWarpFreq);
        for (int32_t i = 0; i < k.skip; ++i) {
            tl_lp1_do_update_coeffs(&c, false);
        }

        // Groups of samples, the last one partial when count asks for it.
        tl_lp1_coeffs batched = c;
        tl_lp1_glider<F> glider;
        tl_lp1_glider_start(&glider, &batched);
        tl_lp1_glide_group<F> group;
        int32_t last_lane = 0;
        for (int32_t first = 0; first < k.count; first += lanes) {
            const int32_t n = std::min(lanes, k.count - first);
            tl_lp1_glide_values<F> values;
            values.warp = plainSteps<F>(&batched.smoother, batched.warp_cur, glider.warp_target, n);
            values.cutoff = plainSteps<F>(&batched.smoother, batched.cutoff_cur, batched.cutoff, n);
            tl_lp1_glide_sines<F> sines;
            tl_lp1_glider_values(&glider, &batched, n, &values);
            tl_lp1_glider_sines(&glider, &batched, &values, &sines);
            tl_lp1_glider_coeffs(&glider, &values, &sines, &group);
            for (int32_t j = 0; j < n; ++j) {
                tl_lp1_do_update_coeffs(&c, false);
                SCOPED_TRACE(::testing::Message()
                             << k.name << ", " << lanes << " lanes, sample " << first + j);
                EXPECT_TRUE(HasBits(group.k_in[j], bitsOf(c.k_in)));
                EXPECT_TRUE(HasBits(group.k_state[j], bitsOf(c.k_state)));
                EXPECT_TRUE(HasBits(group.inv_cutoff[j], bitsOf(c.inv_cutoff)));
            }
            EXPECT_EQ(tl_lp1_glider_settled(&glider, &batched), !tl_lp1_gliding(&c))
                << k.name << ", after sample " << first + n - 1;
            last_lane = n - 1;
        }
        tl_lp1_glider_finish(&group, &batched, last_lane);
        EXPECT_EQ(std::memcmp(&c, &batched, sizeof c), 0) << k.name << ", " << lanes << " lanes";
    }
}

TEST(LowpassGlider, MatchesOneUpdatePerSample) {
    matchesOneUpdatePerSample<tl_f32x4>();
}

} // namespace
