// SPDX-License-Identifier: MIT
#include "tl_fast_lanes.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "bit_match.h"
#include "tl_fast.h"

namespace {

using Scalar = float (*)(float);

// Runs both versions over the arguments, a vector at a time with each argument
// in a different lane position, and reports the first mismatch.
template <typename F>
::testing::AssertionResult SameBitsInEveryLane(Scalar scalar, F (*lanes)(F),
                                               const std::vector<float>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const int lane = static_cast<int>(i % tl_lanes<F>::count);
        F in = tl_fastv_splat<F>(0.5f);
        in[lane] = args[i];
        const float got = lanes(in)[lane];
        const float want = scalar(args[i]);
        if (bitsOf(got) != bitsOf(want)) {
            return ::testing::AssertionFailure()
                   << tl_lanes<F>::count << " lanes, argument 0x" << std::hex << bitsOf(args[i])
                   << ": " << HasBits(got, bitsOf(want)).message();
        }
    }
    return ::testing::AssertionSuccess();
}

// Every pattern along a stride through the whole 32-bit space (NaN,
// infinities and subnormals included), plus the edges of the fraction mask.
std::vector<float> allKindsOfFloats() {
    std::vector<float> args;
    for (uint64_t b = 0; b <= 0xFFFFFFFFu; b += 4093) {
        args.push_back(floatOf(static_cast<uint32_t>(b)));
    }
    for (uint32_t sign : {0u, 0x80000000u}) {
        for (uint32_t exponent = 125; exponent <= 152; ++exponent) {
            for (uint32_t fraction : {0u, 1u, 0x400000u, 0x7FFFFFu}) {
                args.push_back(floatOf(sign | exponent << 23 | fraction));
            }
        }
    }
    return args;
}

std::vector<float> evenlySpaced(float from, float to, int count) {
    std::vector<float> args;
    for (int i = 0; i <= count; ++i) {
        args.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(count));
    }
    return args;
}

template <typename F> void truncAndFloorMatchScalar() {
    const std::vector<float> args = allKindsOfFloats();
    EXPECT_TRUE(SameBitsInEveryLane<F>(tl_fast_trunc, tl_fastv_trunc<F>, args));
    EXPECT_TRUE(SameBitsInEveryLane<F>(tl_fast_floor, tl_fastv_floor<F>, args));
}

TEST(FastMathLanes, TruncAndFloorMatchScalarForEveryKindOfInput) {
    truncAndFloorMatchScalar<tl_f32x4>();
}

// Over the arguments the lowpass passes and somewhat beyond.
template <typename F> void approximationsMatchScalar() {
    EXPECT_TRUE(
        SameBitsInEveryLane<F>(tl_fast_rcp, tl_fastv_rcp<F>, evenlySpaced(1e-3f, 7e4f, 50000)));
    EXPECT_TRUE(SameBitsInEveryLane<F>(tl_fast_sin_turns, tl_fastv_sin_turns<F>,
                                       evenlySpaced(-3.0f, 3.0f, 50000)));
    EXPECT_TRUE(SameBitsInEveryLane<F>(tl_fast_tan, tl_fastv_tan<F>,
                                       evenlySpaced(-0.1f, 1.5676547f, 50000)));
    EXPECT_TRUE(
        SameBitsInEveryLane<F>(tl_fast_tan, tl_fastv_tan<F>, {0.0f, -0.0f, 1.5676547f, 1e-30f}));
}

// The sine without its floor, over the whole of [+0, 1) that admits it: zero,
// subnormals, the quarter turns and the largest float below 1. Just outside
// it, the check refuses.
template <typename F> void sineOfUnitPhaseMatchesScalar() {
    std::vector<float> args = evenlySpaced(0.0f, 0.99999994f, 50000);
    for (uint32_t b : {0x00000000u, 0x00000001u, 0x007FFFFFu, 0x00800000u, 0x3E800000u, 0x3F000000u,
                       0x3F400000u, 0x3F7FFFFFu}) {
        args.push_back(floatOf(b));
    }
    for (float x : args) {
        ASSERT_TRUE(tl_fastv_all_unit(tl_fastv_splat<F>(x))) << x;
    }
    EXPECT_TRUE(SameBitsInEveryLane<F>(tl_fast_sin_turns, tl_fastv_sin_turns_unit<F>, args));
    for (uint32_t b : {0x80000000u, 0x3F800000u, 0xBF000000u, 0x7FC00000u, 0x7F800000u}) {
        F x = tl_fastv_splat<F>(0.5f);
        x[tl_lanes<F>::count - 1] = floatOf(b);
        EXPECT_FALSE(tl_fastv_all_unit(x)) << std::hex << b;
    }
}

// The prewarp limit: the lesser of two, or the second whenever they do not
// compare (a NaN in either) or are equal (so -0 against +0 gives the second).
TEST(FastMathLanes, LessOrTakesTheSecondUnlessTheFirstIsLess) {
    const float nan = floatOf(0x7FC00000u);
    const float inf = floatOf(0x7F800000u);
    const struct {
        float a, b, want;
    } cases[] = {
        {1.0f, 2.0f, 1.0f},
        {2.0f, 1.0f, 1.0f},
        {nan, 1.0f, 1.0f},
        {1.0f, nan, nan},
        {-0.0f, 0.0f, 0.0f},
        {0.0f, -0.0f, -0.0f},
        {inf, 1.5676547f, 1.5676547f},
        {-inf, 1.0f, -inf},
    };
    for (const auto& c : cases) {
        for (int lane = 0; lane < 4; ++lane) {
            tl_f32x4 a = tl_fastv_splat<tl_f32x4>(0.25f);
            tl_f32x4 b = tl_fastv_splat<tl_f32x4>(0.5f);
            a[lane] = c.a;
            b[lane] = c.b;
            EXPECT_TRUE(HasBits(tl_fastv_less_or(a, b)[lane], bitsOf(c.want)))
                << c.a << " against " << c.b << " in lane " << lane;
        }
    }
}

TEST(FastMathLanes, SineOfUnitPhaseMatchesScalar) {
    sineOfUnitPhaseMatchesScalar<tl_f32x4>();
}

TEST(FastMathLanes, ApproximationsMatchScalar) {
    approximationsMatchScalar<tl_f32x4>();
}

} // namespace
