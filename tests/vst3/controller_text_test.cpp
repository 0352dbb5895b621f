// SPDX-License-Identifier: MIT
// The controller's text methods: plain values shown and read back through
// the parameter mapping, unknown ids refused with nothing written.
#include "controller_text.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "bits.h"
#include "guarded_string.h"

namespace {

// Calls the controller's two text functions directly, without creating a controller: they are
// given a null object and must answer from the id and the value alone. Two tables of cases cover
// the directions, normalized value to text and text to normalized value, and plain tests cover the
// refusals. Outputs start from a guard or a marker value, so a refusal that still writes something
// is noticed.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr ParamID cutoffId = 0x6A566FCDu;
constexpr ParamID gainId = 0x686AF6FFu;
constexpr ParamID unknownId = 0x12345678u;

struct StringByValueCase {
    ParamID id;
    double normalized;
    const char16_t* text;
};

// gtest picks this up to name a case in its messages. An id other than the cutoff prints as Gain,
// which fits the tables here.
void PrintTo(const StringByValueCase& c, std::ostream* os) {
    *os << (c.id == cutoffId ? "Cutoff " : "Gain ") << c.normalized;
}

// The parameterized cases register as Controller/StringByValue, so the plain TEST of the same name
// further down is a separate suite and the two fixtures do not clash.
class StringByValue : public ::testing::TestWithParam<StringByValueCase> {};
TEST_P(StringByValue, ShowsThePlainValue) {
    GuardedString string;
    EXPECT_EQ(controllerGetParamStringByValue(nullptr, GetParam().id, GetParam().normalized,
                                              string.units.data()),
              kResultOk);
    EXPECT_EQ(string.text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Controller, StringByValue,
    ::testing::Values(
        StringByValueCase{cutoffId, 0.0, u"20.00"}, StringByValueCase{cutoffId, 1.0, u"19999.99"},
        StringByValueCase{cutoffId, 0.5, u"632.45"}, StringByValueCase{cutoffId, 0.25, u"112.46"},
        StringByValueCase{cutoffId, 0.5663233347786729, u"999.99"},
        StringByValueCase{gainId, 0.0, u"-20.00"}, StringByValueCase{gainId, 0.5, u"0.00"},
        StringByValueCase{gainId, 1.0, u"20.00"}, StringByValueCase{gainId, 0.4125, u"-3.50"},
        StringByValueCase{gainId, 0.49, u"-0.39"},
        // Not adjusted: out-of-range values show as they map.
        StringByValueCase{cutoffId, 1.5, u"632455.53"}, StringByValueCase{gainId, -0.5, u"-40.00"},
        StringByValueCase{cutoffId, 1000.0, u"inf"}, StringByValueCase{gainId, 1e200, u"4.00e201"},
        StringByValueCase{gainId, nan, u"nan"}));

// The value 0.5 is valid for both parameters, so only the id can be the reason for the refusal.
TEST(StringByValue, UnknownIdLeavesTheStringUntouched) {
    GuardedString string;
    EXPECT_EQ(controllerGetParamStringByValue(nullptr, unknownId, 0.5, string.units.data()),
              kResultFalse);
    EXPECT_TRUE(string.untouched());
}

struct ValueByStringCase {
    ParamID id;
    const char16_t* text;
    double normalized;
};

void PrintTo(const ValueByStringCase& c, std::ostream* os) {
    *os << (c.id == cutoffId ? "Cutoff " : "Gain ") << c.normalized;
}

class ValueByString : public ::testing::TestWithParam<ValueByStringCase> {};
TEST_P(ValueByString, MapsWithoutClamping) {
    // A copy, because the function takes a pointer to writable text and the table holds literals.
    std::u16string text = GetParam().text;
    double normalized = 99.0;
    EXPECT_EQ(controllerGetParamValueByString(nullptr, GetParam().id, text.data(), &normalized),
              kResultOk);
    EXPECT_TRUE(sameBits(normalized, GetParam().normalized));
}

// Cutoff texts map by ln(Hz / 20) / ln(1000), so 5 Hz gives ln(0.25) / 6.908 = -0.2007. Gain texts
// map by (dB + 20) / 40, so -3.5 gives 16.5 / 40 = 0.4125 and 40 gives 1.5.
INSTANTIATE_TEST_SUITE_P(Controller, ValueByString,
                         ::testing::Values(ValueByStringCase{cutoffId, u"1000", 0.5663233347786729},
                                           ValueByStringCase{cutoffId, u"20000", 1.0},
                                           // Finite answers below 0 stay unclamped too.
                                           ValueByStringCase{cutoffId, u"5", -0.20068666377598746},
                                           // The displayed default does not read back exactly.
                                           ValueByStringCase{cutoffId, u"999.99",
                                                             0.5663218871231617},
                                           ValueByStringCase{gainId, u"-3.5", 0.4125},
                                           ValueByStringCase{gainId, u"40", 1.5},
                                           ValueByStringCase{gainId, u"-20", 0.0}));

// Cutoff's log mapping has no finite value at or below 0 Hz: -inf for 0 and
// NaN for a negative text. A host would store either in its automation.
TEST(ValueByString, TextsWithoutAFiniteValueAreRefusedUntouched) {
    // Texts without a digit are refused for the cutoff just as a typed 0 is.
    for (const char16_t* literal : {u"0", u"", u"abc", u"-", u"-5", u"-0.01", u"0.00"}) {
        std::u16string text = literal;
        double normalized = 99.0;
        EXPECT_EQ(controllerGetParamValueByString(nullptr, cutoffId, text.data(), &normalized),
                  kResultFalse)
            << std::string(text.begin(), text.end());
        // The 99.0 set before the call must survive, so a caller that ignores the result keeps its
        // old value.
        EXPECT_EQ(normalized, 99.0);
    }
}

TEST(ValueByString, UnknownIdLeavesTheValueUntouched) {
    // A text that reads well as a number, so the refusal can come only from the id.
    std::u16string text = u"5";
    double normalized = 99.0;
    EXPECT_EQ(controllerGetParamValueByString(nullptr, unknownId, text.data(), &normalized),
              kResultFalse);
    EXPECT_EQ(normalized, 99.0);
}

} // namespace
