// SPDX-License-Identifier: MIT
#include "param_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bits.h"
#include "guarded_string.h"
#include "parameters.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double largest = std::numeric_limits<double>::max();

std::u16string formatted(double value) {
    GuardedString string;
    parameterFormatValue(value, string.units.data());
    return string.text();
}

// Powers of ten as the digit loop builds them, by repeated multiplication.
double repeatedPowerOfTen(int exponent) {
    double p = 1.0;
    for (int i = 0; i < exponent; ++i) {
        p = p * 10.0;
    }
    return p;
}

struct FormatCase {
    double value;
    const char16_t* text;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.value;
}

class Format : public ::testing::TestWithParam<FormatCase> {};
TEST_P(Format, WritesTheText) {
    EXPECT_EQ(formatted(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Truncated, Format,
    ::testing::Values(FormatCase{1000.0, u"1000.00"}, FormatCase{20.0, u"20.00"},
                      FormatCase{-3.5, u"-3.50"}, FormatCase{0.0, u"0.00"},
                      FormatCase{-0.0, u"0.00"}, FormatCase{19999.999, u"19999.99"},
                      FormatCase{19999.999999999996, u"19999.99"}, FormatCase{0.29, u"0.28"},
                      FormatCase{0.05, u"0.04"}, FormatCase{-0.001, u"-0.00"},
                      FormatCase{1e-300, u"0.00"}, FormatCase{123456789.987, u"123456789.98"},
                      FormatCase{1.0, u"1.00"}, FormatCase{9.999, u"9.99"},
                      FormatCase{10.0, u"10.00"}, FormatCase{-20.0, u"-20.00"},
                      // Left as the digit loop gives it: its 10^24 * 0.1 lies
                      // above the double 1e23, so the first digit is a 0.
                      FormatCase{1e23, u"099999999999999976631753.44"}));

// Our texts for what the fixed form cannot show: it prints no integer part
// for a NaN, never ends for an infinity and overruns the buffer for huge
// values.
INSTANTIATE_TEST_SUITE_P(NotFixed, Format,
                         ::testing::Values(FormatCase{nan, u"nan"}, FormatCase{-nan, u"nan"},
                                           FormatCase{inf, u"inf"}, FormatCase{-inf, u"-inf"},
                                           FormatCase{largest, u"1.79e308"},
                                           FormatCase{-largest, u"-1.79e308"},
                                           FormatCase{2.5e150, u"2.50e150"},
                                           FormatCase{-6.02e200, u"-6.02e200"},
                                           FormatCase{repeatedPowerOfTen(124), u"1.00e124"},
                                           FormatCase{-repeatedPowerOfTen(123), u"-1.00e123"}));

// The fixed form is kept as long as it fits: 124 integer digits without a
// sign, 123 with one, each filling all 128 units.
TEST(FormatLength, FixedFormUpToTheLastDigitThatFits) {
    const double belowUnsignedLimit = std::nextafter(repeatedPowerOfTen(124), 0.0);
    const double belowSignedLimit = -std::nextafter(repeatedPowerOfTen(123), 0.0);
    for (double value : {belowUnsignedLimit, belowSignedLimit}) {
        std::u16string text = formatted(value);
        ASSERT_EQ(text.size(), 127u) << value;
        size_t point = text.size() - 3;
        EXPECT_EQ(text[point], u'.');
        for (size_t i = value < 0 ? 1 : 0; i < text.size(); ++i) {
            if (i != point) {
                EXPECT_TRUE(text[i] >= u'0' && text[i] <= u'9') << "unit " << i;
            }
        }
    }
}

// Every integer-part length from 1 to the limit, both signs: the text ends
// within the buffer and holds only digits, sign and point.
TEST(FormatLength, EveryLengthFitsAndHoldsOnlyDigits) {
    for (int exponent = 0; exponent <= 123; ++exponent) {
        double p = repeatedPowerOfTen(exponent);
        std::vector<double> values = {p, 9.3 * p};
        if (exponent < 123) {
            values.insert(values.end(), {-p, -9.3 * p});
        }
        for (double value : values) {
            std::u16string text = formatted(value);
            bool valid = std::all_of(text.begin(), text.end(), [](TChar u) {
                return (u >= u'0' && u <= u'9') || u == u'.' || u == u'-';
            });
            EXPECT_TRUE(valid) << value;
        }
    }
}

struct ParseCase {
    const char16_t* text;
    double value;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) << '"';
}

class Parse : public ::testing::TestWithParam<ParseCase> {};
TEST_P(Parse, ReadsTheLongestNumberPrefix) {
    double value = 99.0; // written in every case
    TCharToD(GetParam().text, &value);
    EXPECT_TRUE(sameBits(value, GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(TCharToD, Parse,
                         ::testing::Values(ParseCase{u"1000", 1000.0}, ParseCase{u"12.5", 12.5},
                                           ParseCase{u"-3.5", -3.5}, ParseCase{u"-.5", -0.5},
                                           ParseCase{u"0.3", 0.30000000000000004},
                                           ParseCase{u"5 Hz", 5.0}, ParseCase{u"1e3", 1.0},
                                           ParseCase{u"1.2.3", 1.2}, ParseCase{u".5", 0.5},
                                           ParseCase{u"5.", 5.0}, ParseCase{u"1,5", 1.0},
                                           ParseCase{u"+5", 0.0}, ParseCase{u" 5", 0.0},
                                           ParseCase{u"abc", 0.0}, ParseCase{u"", 0.0},
                                           ParseCase{u"-", -0.0}, ParseCase{u"--5", -0.0},
                                           ParseCase{u"-0", -0.0}, ParseCase{u"007.25", 7.25}));

TEST(Parse, StopsAtTheTerminator) {
    const TChar text[] = {u'1', u'2', 0, u'3', u'4', 0};
    double value = 0.0;
    TCharToD(text, &value);
    EXPECT_EQ(value, 12.0);
}

} // namespace
