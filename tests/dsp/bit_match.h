// SPDX-License-Identifier: MIT
// Bit-exact float comparison for the DSP tests: the filter promises the same
// bits everywhere, so results are compared as patterns, never with tolerance.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>

#include <gtest/gtest.h>

inline uint32_t bitsOf(float x) {
    return std::bit_cast<uint32_t>(x);
}
inline float floatOf(uint32_t b) {
    return std::bit_cast<float>(b);
}

inline ::testing::AssertionResult HasBits(float actual, uint32_t expected) {
    if (bitsOf(actual) == expected) {
        return ::testing::AssertionSuccess();
    }
    char text[96];
    std::snprintf(text, sizeof text, "got %.9g (0x%08X), want %.9g (0x%08X)",
                  static_cast<double>(actual), static_cast<unsigned>(bitsOf(actual)),
                  static_cast<double>(floatOf(expected)), static_cast<unsigned>(expected));
    return ::testing::AssertionFailure() << text;
}
