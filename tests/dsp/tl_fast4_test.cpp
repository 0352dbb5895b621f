// SPDX-License-Identifier: MIT
#include "tl_fast4.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "bit_match.h"
#include "tl_fast.h"

namespace {

using Scalar = float (*)(float);
using Lanes = tl_f32x4 (*)(tl_f32x4);

// Runs both versions over the arguments, four at a time with each argument in
// a different lane position, and reports the first mismatch.
::testing::AssertionResult SameBitsInEveryLane(Scalar scalar, Lanes lanes,
                                               const std::vector<float>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const int lane = static_cast<int>(i % 4);
        tl_f32x4 in = tl_fast4_splat(0.5f);
        in[lane] = args[i];
        const float got = lanes(in)[lane];
        const float want = scalar(args[i]);
        if (bitsOf(got) != bitsOf(want)) {
            return ::testing::AssertionFailure() << "argument 0x" << std::hex << bitsOf(args[i])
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

TEST(FastMathLanes, TruncAndFloorMatchScalarForEveryKindOfInput) {
    const std::vector<float> args = allKindsOfFloats();
    EXPECT_TRUE(SameBitsInEveryLane(tl_fast_trunc, tl_fast4_trunc, args));
    EXPECT_TRUE(SameBitsInEveryLane(tl_fast_floor, tl_fast4_floor, args));
}

// Over the arguments the lowpass passes and somewhat beyond.
TEST(FastMathLanes, ApproximationsMatchScalar) {
    EXPECT_TRUE(SameBitsInEveryLane(tl_fast_rcp, tl_fast4_rcp, evenlySpaced(1e-3f, 7e4f, 50000)));
    EXPECT_TRUE(SameBitsInEveryLane(tl_fast_sin_turns, tl_fast4_sin_turns,
                                    evenlySpaced(-3.0f, 3.0f, 50000)));
    EXPECT_TRUE(
        SameBitsInEveryLane(tl_fast_tan, tl_fast4_tan, evenlySpaced(-0.1f, 1.5676547f, 50000)));
    EXPECT_TRUE(SameBitsInEveryLane(tl_fast_tan, tl_fast4_tan, {0.0f, -0.0f, 1.5676547f, 1e-30f}));
}

} // namespace
