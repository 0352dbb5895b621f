// SPDX-License-Identifier: MIT
// Exact comparison of doubles: same bit pattern, so that -0.0 differs from
// 0.0 and a NaN can be matched. Failures print the value and its bits. And
// the first difference between two renders, to the bit.
#pragma once

#include <stdint.h>

#include <bit>
#include <cstdio>
#include <vector>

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

// The first sample whose bits differ, -1 for none; 0 for lengths that differ.
inline long firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) {
        return 0;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) {
            return static_cast<long>(i);
        }
    }
    return -1;
}
