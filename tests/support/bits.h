// SPDX-License-Identifier: MIT
// Exact comparison of doubles: same bit pattern, so that -0.0 differs from
// 0.0 and a NaN can be matched. Failures print the value and its bits.
#pragma once

#include <stdint.h>

#include <bit>
#include <cstdio>

#include <gtest/gtest.h>

inline uint64_t bitsOf(double value) {
    return std::bit_cast<uint64_t>(value);
}

inline ::testing::AssertionResult sameBits(double actual, double expected) {
    if (bitsOf(actual) == bitsOf(expected)) {
        return ::testing::AssertionSuccess();
    }
    char text[128];
    std::snprintf(text, sizeof text, "got %.17g (0x%016llX), expected %.17g (0x%016llX)", actual,
                  static_cast<unsigned long long>(bitsOf(actual)), expected,
                  static_cast<unsigned long long>(bitsOf(expected)));
    return ::testing::AssertionFailure() << text;
}
