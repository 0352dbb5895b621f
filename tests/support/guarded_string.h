// SPDX-License-Identifier: MIT
// A String128 for tests of anything that writes parameter text.
#pragma once

#include <algorithm>
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "vst3_abi.h"

inline constexpr TChar canary = 0xCCCC;

// A String128 with room behind it, so writes past unit 127 are caught.
struct GuardedString {
    std::array<TChar, 192> units;
    GuardedString() { units.fill(canary); }

    // The text up to the terminator; fails the test if the terminator is not
    // within the 128 units or anything behind them was written.
    std::u16string text() const {
        auto end = std::find(units.begin(), units.begin() + 128, TChar{0});
        EXPECT_NE(end, units.begin() + 128) << "no terminator within 128 units";
        EXPECT_TRUE(std::all_of(units.begin() + 128, units.end(), [](TChar u) {
            return u == canary;
        })) << "written past unit 127";
        return std::u16string(units.begin(), end);
    }
    bool untouched() const {
        return std::all_of(units.begin(), units.end(), [](TChar u) { return u == canary; });
    }
};
