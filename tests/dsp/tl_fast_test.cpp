// SPDX-License-Identifier: MIT
#include "tl_fast.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "bit_match.h"

namespace {

// Pins the scalar fast-math functions to exact bit patterns. A table of calls, each with its
// function, argument and expected bits, is run through one loop, and a second test checks
// truncation and floor where their bit masks change. Comparing patterns rather than values tells
// -0 from +0 and catches a change in the last bit, so a new approximation needs new reference
// values even if it is more accurate.
struct FastCase {
    const char* call;
    float (*fn)(float);
    float arg;
    // Approximations miss even round results, so the pattern is stored: rcp(1) is 0x3F7FFF35,
    // about 0.99999, not 1.
    uint32_t bits;
};

// Reference results, exact to the bit; the argument list covers the seeds,
// the scaled square-root paths, the range limits of pow2, negative floors and
// the folding of the sine.
const FastCase fastCases[] = {
    {"rcp(1)", tl_fast_rcp, 1.0f, 0x3F7FFF35},
    {"rcp(3)", tl_fast_rcp, 3.0f, 0x3EAAAA97},
    {"rcp(1000)", tl_fast_rcp, 1000.0f, 0x3A83120D},
    {"rcp(0)", tl_fast_rcp, 0.0f, 0x7F800000},
    {"sqrt(1)", tl_fast_sqrt, 1.0f, 0x3F800031},
    {"sqrt(2)", tl_fast_sqrt, 2.0f, 0x3FB504D2},
    {"sqrt(1e-20)", tl_fast_sqrt, 1e-20f, 0x2EDBE70D},
    {"sqrt(1e20)", tl_fast_sqrt, 1e20f, 0x501502FF},
    {"sqrt(1e-39)", tl_fast_sqrt, 1e-39f, 0x00000000},
    {"sqrt(-1)", tl_fast_sqrt, -1.0f, 0x00000000},
    {"pow2(0)", tl_fast_pow2, 0.0f, 0x3F800000},
    {"pow2(-0)", tl_fast_pow2, -0.0f, 0x3F800000},
    {"pow2(0.5)", tl_fast_pow2, 0.5f, 0x3FB4E8DE},
    {"pow2(-1)", tl_fast_pow2, -1.0f, 0x3F000000},
    {"pow2(-125.5)", tl_fast_pow2, -125.5f, 0x00B4E8DE},
    {"pow2(-126)", tl_fast_pow2, -126.0f, 0x00000000},
    {"pow2(10)", tl_fast_pow2, 10.0f, 0x44800000},
    {"db_to_gain(20)", tl_fast_db_to_gain, 20.0f, 0x411FEB1B},
    {"db_to_gain(6)", tl_fast_db_to_gain, 6.0f, 0x3FFF64C0},
    {"db_to_gain(-6)", tl_fast_db_to_gain, -6.0f, 0x3F004DCD},
    {"db_to_gain(-20)", tl_fast_db_to_gain, -20.0f, 0x3DCCB6DB},
    {"db_to_gain(-760)", tl_fast_db_to_gain, -760.0f, 0x00000000},
    {"floor(-2.5)", tl_fast_floor, -2.5f, 0xC0400000},
    {"floor(-0)", tl_fast_floor, -0.0f, 0x80000000},
    {"sin_turns(0.125)", tl_fast_sin_turns, 0.125f, 0x3F3243F7},
    {"sin_turns(0.375)", tl_fast_sin_turns, 0.375f, 0x3F3243F7},
    {"sin_turns(0.5)", tl_fast_sin_turns, 0.5f, 0x80000000},
    {"sin_turns(2.3)", tl_fast_sin_turns, 2.3f, 0x3F723E76},
    {"cos_turns(0.25)", tl_fast_cos_turns, 0.25f, 0x80000000},
    {"cos_turns(0.2495)", tl_fast_cos_turns, 0.2495f, 0x3B4DD871},
    {"tan(0.001)", tl_fast_tan, 0.001f, 0x3A830DAF},
    {"tan(1)", tl_fast_tan, 1.0f, 0x3FC8561C},
    {"tan(1.5676547)", tl_fast_tan, 1.5676547f, 0x439F2CA1},
};

TEST(FastMath, ReferenceResults) {
    for (const FastCase& c : fastCases) {
        // EXPECT lets the loop go on after a mismatch, so one run reports each differing call by
        // its label.
        EXPECT_TRUE(HasBits(c.fn(c.arg), c.bits)) << c.call;
    }
}

// trunc and floor on the boundaries of their bit masks: below 1, at the last
// exponent with fraction bits, beyond it, and on both signs.
TEST(FastMath, TruncAndFloorAroundTheFractionMask) {
    struct Case {
        float x, trunc, floor;
    };
    // Just below 2^23 floats are 0.5 apart, so 8388607.5 still has one fraction bit to clear; from
    // 2^23 on, every float is whole and must come back unchanged. Floor differs from trunc only
    // for negative fractions: -2.5 gives -2 and -3.
    const Case cases[] = {
        {0.7f, 0.0f, 0.0f},
        {-0.7f, -0.0f, -1.0f},
        {2.0f, 2.0f, 2.0f},
        {-2.0f, -2.0f, -2.0f},
        {-2.5f, -2.0f, -3.0f},
        {8388607.5f, 8388607.0f, 8388607.0f},
        {-8388607.5f, -8388607.0f, -8388608.0f},
        {16777216.0f, 16777216.0f, 16777216.0f},
        {-1e30f, -1e30f, -1e30f},
    };
    for (const Case& c : cases) {
        // The bit comparison matters for -0.7, whose truncation must be -0; an ordinary == would
        // accept +0.
        EXPECT_TRUE(HasBits(tl_fast_trunc(c.x), bitsOf(c.trunc))) << "trunc(" << c.x << ")";
        EXPECT_TRUE(HasBits(tl_fast_floor(c.x), bitsOf(c.floor))) << "floor(" << c.x << ")";
    }
}

} // namespace
