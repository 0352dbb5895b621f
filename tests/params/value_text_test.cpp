// SPDX-License-Identifier: MIT
// The format-free value text: the number text with its unit in a bounded
// buffer, and the one reading of typed numbers with the CLAP hosts' forms.
#include "value_text.h"

#include <array>
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "bits.h"
#include "parameter_facts.h"

namespace {

struct UnitTextCase {
    double value;
    const char* unit;
    const char* text;
};

void PrintTo(const UnitTextCase& c, std::ostream* os) {
    *os << c.value << " " << c.unit;
}

class UnitText : public ::testing::TestWithParam<UnitTextCase> {};
TEST_P(UnitText, IsTheNumberTextASpaceAndTheUnit) {
    std::array<char, 64> out;
    out.fill('#');
    ASSERT_TRUE(numberTextWithUnit(GetParam().value, GetParam().unit, out.data(), out.size()));
    EXPECT_STREQ(out.data(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, UnitText,
                         ::testing::Values(UnitTextCase{1000.0, "Hz", "1000.00 Hz"},
                                           UnitTextCase{-6.0, "dB", "-6.00 dB"},
                                           UnitTextCase{0.29, "dB", "0.28 dB"},
                                           UnitTextCase{19999.999, "Hz", "19999.99 Hz"},
                                           UnitTextCase{2.5, "", "2.50"}));

// Every capacity from 0 to one past the text's size: it is written whole or
// not at all, and never past the capacity.
TEST(UnitText, ABufferTooSmallIsNeverWrittenPast) {
    const std::string whole = "1000.00 Hz";
    for (size_t capacity = 0; capacity <= whole.size() + 1; ++capacity) {
        std::array<char, 32> out;
        out.fill('#');
        const bool fits = numberTextWithUnit(1000.0, "Hz", out.data(), capacity);
        EXPECT_EQ(fits, capacity > whole.size()) << capacity;
        if (fits) {
            EXPECT_EQ(std::string(out.data()), whole);
        } else if (capacity > 0) {
            EXPECT_EQ(out[0], '\0') << capacity;
        }
        for (size_t i = capacity; i < out.size(); ++i) {
            EXPECT_EQ(out[i], '#') << "capacity " << capacity << ", byte " << i;
        }
    }
}

struct ReadCase {
    const char* text;
    numberQuantity quantity;
    bool accepted;
    double value; // when accepted: its bits
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << "'" << c.text << "'";
}

class Read : public ::testing::TestWithParam<ReadCase> {};
TEST_P(Read, TakesTheWholeTextOrNothing) {
    const ReadCase& c = GetParam();
    double value = -12345.0;
    ASSERT_EQ(numberTextRead(c.text, c.quantity, &value), c.accepted);
    EXPECT_TRUE(sameBits(value, c.accepted ? c.value : -12345.0)) << value;
}

// What hosts send back: our own texts, plain numbers, numbers with a unit,
// with or without a space; and what has no number or no finite one.
INSTANTIATE_TEST_SUITE_P(
    Hosts, Read,
    ::testing::Values(ReadCase{"1000.00 Hz", numberQuantity::frequency, true, 1000.0},
                      ReadCase{"-6.00 dB", numberQuantity::level, true, -6.0},
                      ReadCase{"2 kHz", numberQuantity::frequency, true, 2000.0},
                      ReadCase{"2kHz", numberQuantity::frequency, true, 2000.0},
                      ReadCase{"6 dB", numberQuantity::level, true, 6.0},
                      ReadCase{"6  DB", numberQuantity::level, true, 6.0},
                      ReadCase{"+6", numberQuantity::level, true, 6.0},
                      ReadCase{"-0", numberQuantity::level, true, -0.0},
                      ReadCase{"0.1", numberQuantity::plain, true, 0.1},
                      ReadCase{"0.3", numberQuantity::plain, true, 0.3},
                      ReadCase{"123.456e-2", numberQuantity::plain, true, 1.23456},
                      ReadCase{"0.000000000000000000000000000001", numberQuantity::plain, true,
                               1e-30},
                      ReadCase{"6 Hz", numberQuantity::level, false, 0},
                      ReadCase{"6 ", numberQuantity::level, false, 0},
                      ReadCase{" 6", numberQuantity::level, false, 0},
                      ReadCase{"dB", numberQuantity::level, false, 0},
                      ReadCase{"", numberQuantity::level, false, 0},
                      ReadCase{"1,5", numberQuantity::plain, false, 0},
                      ReadCase{"inf", numberQuantity::plain, false, 0},
                      ReadCase{"nan", numberQuantity::plain, false, 0},
                      ReadCase{"1e400", numberQuantity::plain, false, 0},
                      ReadCase{"-1e400 dB", numberQuantity::level, false, 0}));

// The reading is strtod's correctly rounded one, digits far beyond a
// double's included, and no locale can change it (none is consulted).
TEST(Read, LongTextsRoundOnceFromAllTheirDigits) {
    const std::string digits =
        "0.1000000000000000055511151231257827021181583404541015625000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000001";
    double value = 0;
    ASSERT_TRUE(numberTextRead(digits.c_str(), numberQuantity::plain, &value));
    // The exact value of 0.1's double, then a far digit: still that double.
    EXPECT_TRUE(sameBits(value, 0.1));
    const std::string big = "1" + std::string(300, '0');
    ASSERT_TRUE(numberTextRead(big.c_str(), numberQuantity::plain, &value));
    EXPECT_TRUE(sameBits(value, 1e300));
}

struct PlainCase {
    int parameter; // 0 Cutoff, 1 Gain
    const char* text;
    bool accepted;
    double plain;
};

void PrintTo(const PlainCase& c, std::ostream* os) {
    *os << c.parameter << " '" << c.text << "'";
}

class TextToPlain : public ::testing::TestWithParam<PlainCase> {};
TEST_P(TextToPlain, ClampsToTheRange) {
    const PlainCase& c = GetParam();
    const char* unit = c.parameter == 0 ? HS1_CUTOFF_UNIT : HS1_GAIN_UNIT;
    double plain = -12345.0;
    ASSERT_EQ(parameterTextToPlain(&parameterInData[c.parameter], unit, c.text, &plain),
              c.accepted);
    EXPECT_TRUE(sameBits(plain, c.accepted ? c.plain : -12345.0)) << plain;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextToPlain,
    ::testing::Values(PlainCase{0, "2 kHz", true, 2000.0}, PlainCase{0, "0", true, HS1_CUTOFF_MIN},
                      PlainCase{0, "30 kHz", true, HS1_CUTOFF_MAX},
                      PlainCase{0, "1e300", true, HS1_CUTOFF_MAX}, PlainCase{0, "6 dB", false, 0},
                      PlainCase{1, "+6", true, 6.0}, PlainCase{1, "-100 dB", true, HS1_GAIN_MIN},
                      PlainCase{1, "-6.00 dB", true, -6.0}, PlainCase{1, "loud", false, 0}));

TEST(Quantity, UnitsOfParametersNameTheirQuantity) {
    EXPECT_EQ(numberQuantityOfUnit(HS1_CUTOFF_UNIT), numberQuantity::frequency);
    EXPECT_EQ(numberQuantityOfUnit(HS1_GAIN_UNIT), numberQuantity::level);
    EXPECT_EQ(numberQuantityOfUnit("kHz"), numberQuantity::plain); // not a base unit
    EXPECT_EQ(numberQuantityOfUnit(""), numberQuantity::plain);
}

} // namespace
