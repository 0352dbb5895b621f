// SPDX-License-Identifier: MIT
// The one reading of numbers on hs1-render's command line.
#include "number_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct NumberCase {
    const char* text;
    Quantity quantity;
    bool accepted;
    // Rows that are refused put 0 here, and it is not compared.
    double value; // when accepted
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a failing row as its
// quoted text, which makes leading and trailing spaces visible.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << "'" << c.text << "'";
}

class NumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, ReadsTheWholeTextOrNothing) {
    const NumberCase& c = GetParam();
    // A marker that no row expects, so a refused text that wrote 0 would be noticed: after " 6"
    // the value must still be -12345.
    double value = -12345;
    ASSERT_EQ(parseNumberText(c.text, c.quantity, value), c.accepted);
    // A refused text leaves the value alone; an accepted one is exact.
    EXPECT_EQ(value, c.accepted ? c.value : -12345);
}

// A unit must suit the quantity, in either case: "6dB" is a level, but "2dB" is no time. Prefixes
// scale to the base unit, so "2.5khz" gives 2500 and "250ms" gives 0.25, while a bare number is
// already in it. One space may stand before a unit, none at either end. "1e999" is refused because
// it exceeds the range of a double.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberText,
    ::testing::Values(
        NumberCase{"+6", Quantity::level, true, 6}, NumberCase{"-6", Quantity::level, true, -6},
        NumberCase{" 6", Quantity::level, false, 0}, NumberCase{"6 ", Quantity::level, false, 0},
        NumberCase{"6dB", Quantity::level, true, 6}, NumberCase{"6DB", Quantity::level, true, 6},
        NumberCase{"6 dB", Quantity::level, true, 6}, NumberCase{"6Hz", Quantity::level, false, 0},
        NumberCase{"2kHz", Quantity::frequency, true, 2000},
        NumberCase{"2.5khz", Quantity::frequency, true, 2500},
        NumberCase{"440Hz", Quantity::frequency, true, 440},
        NumberCase{"1e3", Quantity::frequency, true, 1000},
        NumberCase{"1E+3", Quantity::plain, true, 1000},
        NumberCase{"1e9", Quantity::frequency, true, 1e9},
        NumberCase{"1e999", Quantity::plain, false, 0},
        NumberCase{".5", Quantity::plain, true, 0.5}, NumberCase{"5.", Quantity::plain, true, 5},
        NumberCase{"", Quantity::plain, false, 0}, NumberCase{".", Quantity::plain, false, 0},
        NumberCase{"-", Quantity::plain, false, 0}, NumberCase{"1e", Quantity::plain, false, 0},
        NumberCase{"1e+", Quantity::plain, false, 0}, NumberCase{"abc", Quantity::plain, false, 0},
        NumberCase{"6x", Quantity::level, false, 0}, NumberCase{"0x10", Quantity::plain, false, 0},
        NumberCase{"inf", Quantity::plain, false, 0}, NumberCase{"nan", Quantity::plain, false, 0},
        NumberCase{"++6", Quantity::plain, false, 0},
        NumberCase{"250ms", Quantity::time, true, 0.25}, NumberCase{"2s", Quantity::time, true, 2},
        NumberCase{"2", Quantity::time, true, 2}, NumberCase{"2dB", Quantity::time, false, 0}),
    [](const ::testing::TestParamInfo<NumberCase>& test) {
        // Test names may hold only letters, digits and underscores and must be unique, which the
        // texts are not fit for. The index counts from 0, so Case0 is the "+6" row.
        return "Case" + std::to_string(test.index);
    });

TEST(WholeNumberText, TakesIntegersInRangeOnly) {
    long value = 0;
    EXPECT_TRUE(parseWholeNumberText("256", 1, 1024, value));
    EXPECT_EQ(value, 256);
    // An exponent is fine as long as the result is whole.
    EXPECT_TRUE(parseWholeNumberText("1e3", 1, 1024, value));
    EXPECT_EQ(value, 1000);
    EXPECT_FALSE(parseWholeNumberText("2.5", 1, 1024, value));
    EXPECT_FALSE(parseWholeNumberText("0", 1, 1024, value));
    EXPECT_FALSE(parseWholeNumberText("1025", 1, 1024, value));
    EXPECT_FALSE(parseWholeNumberText("", 1, 1024, value));
    // Still the 1000 from the last accepted text: none of the four refusals wrote to it.
    EXPECT_EQ(value, 1000);
}

// A plain test that runs once; the table's tests are listed under Table/NumberText instead.
TEST(NumberText, UnitsOfParametersNameTheirQuantity) {
    EXPECT_EQ(quantityOfUnit("Hz"), Quantity::frequency);
    EXPECT_EQ(quantityOfUnit("dB"), Quantity::level);
    EXPECT_EQ(quantityOfUnit("kHz"), Quantity::plain); // not a base unit
    EXPECT_EQ(quantityOfUnit("%"), Quantity::plain);
}

} // namespace
