// SPDX-License-Identifier: MIT
#include "parameters.h"

#include <stddef.h>

#include <bit>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "bits.h"

namespace {

// Pins down, with literal numbers, what the host is told about the two parameters, how a plain
// value maps to a normalized one and back, how a value is quantised and clamped, and when a new
// value replaces a held one. The table tests read the live records directly, while the other
// groups feed rows of input and expected output through one function each. Mapping rows point at
// the live records; quantisation rows build a throwaway record from their own flags and range. The
// exact-value suites compare bit patterns, so even a last-place change in the arithmetic makes
// them fail.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Positions 0 and 1 are fixed here; the MappingRecords test checks that these records really are
// the log-mapped and the linear one that the rows below assume.
const paramData* cutoff = &parameterInData[0];
const paramData* gain = &parameterInData[1];

// The text of a String128 up to its terminator, after checking that every
// later unit is zero too.
std::u16string textOf(const String128& units) {
    // The constructor copies up to the first zero unit, so the array must hold a terminator within
    // its 128 units.
    std::u16string text(units);
    // Starts at the terminator itself: for "Hz" it checks units 2 to 127.
    for (size_t i = text.size(); i < 128; ++i) {
        EXPECT_EQ(units[i], 0) << "unit " << i << " after the terminator of " << text.size();
    }
    return text;
}

// AdjustFlags fills a paramData by position. As min, max and def are all doubles, swapping two of
// them would still compile and quietly give each the other's value; this stops the build instead.
// Only the order is checked, not the exact offsets.
static_assert(offsetof(paramData, index) < offsetof(paramData, min) &&
              offsetof(paramData, min) < offsetof(paramData, max) &&
              offsetof(paramData, max) < offsetof(paramData, def) &&
              offsetof(paramData, def) < offsetof(paramData, flags) &&
              offsetof(paramData, flags) < offsetof(paramData, logRange));

TEST(ParameterTables, DescribeBothParametersToTheHost) {
    struct Expected {
        ParamID id;
        const char16_t* title;
        const char16_t* units;
        // Kept as a bit pattern so that a difference in the last place shows. Gain's plain 0 lies
        // midway in -20 to 20, giving (0 + 20) / 40 = 0.5, which is 0x3FE0000000000000.
        uint64_t defaultBits;
    };
    // The ids are written out again rather than taken from the code under test, because a host
    // ties its automation to them and an accidental change must fail here.
    const Expected expected[2] = {
        {0x6A566FCDu, u"Cutoff", u"Hz", 0x3FE21F521D3AC100ull},
        {0x686AF6FFu, u"Gain", u"dB", 0x3FE0000000000000ull},
    };
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const ParameterInfo& info = parameterInfo[p];
        EXPECT_EQ(info.id, expected[p].id);
        EXPECT_EQ(textOf(info.title), expected[p].title);
        EXPECT_EQ(textOf(info.shortTitle), expected[p].title);
        EXPECT_EQ(textOf(info.units), expected[p].units);
        // In VST 3 a step count of 0 means a continuous parameter, and unit 0 is the root unit.
        EXPECT_EQ(info.stepCount, 0);
        EXPECT_EQ(bitsOf(info.defaultNormalizedValue), expected[p].defaultBits);
        EXPECT_EQ(info.unitId, 0);
        // Equality, not a bit test: an additional flag fails too.
        EXPECT_EQ(info.flags, kParameterCanAutomate);
    }
}

TEST(ParameterTables, MappingRecords) {
    EXPECT_EQ(cutoff->index, 0u);
    EXPECT_EQ(cutoff->min, 20.0);
    EXPECT_EQ(cutoff->max, 20000.0);
    EXPECT_EQ(cutoff->def, 1000.0);
    EXPECT_EQ(cutoff->flags, paramDataFlagLogMap);
    // The natural log of max / min: ln(20000 / 20) = ln 1000, about 6.9078.
    EXPECT_EQ(bitsOf(cutoff->logRange), 0x401BA18A998FFFA0ull);

    EXPECT_EQ(gain->index, 1u);
    EXPECT_EQ(gain->min, -20.0);
    EXPECT_EQ(gain->max, 20.0);
    EXPECT_EQ(gain->def, 0.0);
    EXPECT_EQ(gain->flags, 0u);
    // Comparing bits demands +0.0; a plain comparison would let -0.0 through.
    EXPECT_EQ(bitsOf(gain->logRange), 0u);

    EXPECT_EQ(parameterInfoToDataIndex[0], 0u);
    EXPECT_EQ(parameterInfoToDataIndex[1], 1u);
}

// The stored default must be exactly what the mapping gives for the plain
// default, or a host reset would land on a slightly different value.
TEST(ParameterTables, DefaultNormalizedIsThePlainDefaultMapped) {
    for (int p = 0; p < 2; ++p) {
        // Goes through the index table instead of assuming that both tables share one order. For
        // Cutoff the mapping works out as ln(1000 / 20) / ln(20000 / 20), about 0.5663.
        const paramData* record = &parameterInData[parameterInfoToDataIndex[p]];
        EXPECT_TRUE(sameBits(parameterInfo[p].defaultNormalizedValue,
                             parameterToNormalized(record, record->def)))
            << p;
    }
}

TEST(ParameterLookup, FindsOnlyTheTwoIds) {
    struct Case {
        ParamID id;
        int32_t position;
    };
    // Besides the two real ids, the rows try 0, 1, the largest id and two near misses: one below
    // Cutoff's id and one above Gain's.
    const Case cases[] = {
        {0x6A566FCDu, 0},
        {0x686AF6FFu, 1},
        {0u, parameterNone},
        {1u, parameterNone},
        {0x6A566FCCu, parameterNone},
        {0x686AF700u, parameterNone},
        {0xFFFFFFFFu, parameterNone},
    };
    // The "not found" answer has to stay negative so that it cannot be mistaken for position 0,
    // which is a real parameter.
    EXPECT_EQ(parameterNone, -1);
    for (const Case& c : cases) {
        EXPECT_EQ(parameterIndexById(c.id), c.position) << std::hex << c.id;
    }
}

// Shared by three suites, so the meaning of the numbers depends on the user: ToPlain takes a
// normalized value in and expects a plain one, ToNormalized does the reverse, and Adjust has plain
// values on both sides.
struct MappingCase {
    const paramData* record;
    double in;
    double out;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// MappingCase. The label comes from comparing pointers: a row with any record other than cutoff
// prints as Gain.
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << (c.record == cutoff ? "Cutoff " : "Gain ") << c.in;
}

class ToPlain : public ::testing::TestWithParam<MappingCase> {};
TEST_P(ToPlain, ExactDouble) {
    EXPECT_TRUE(sameBits(parameterToPlain(GetParam().record, GetParam().in), GetParam().out));
}
INSTANTIATE_TEST_SUITE_P(
    Mapping, ToPlain,
    ::testing::Values(MappingCase{cutoff, 0.0, 20.0}, MappingCase{cutoff, 1.0, 19999.999999999996},
                      MappingCase{cutoff, 0.5663233347786729, 999.9999999999999},
                      MappingCase{cutoff, 0.5, 632.4555320336758},
                      MappingCase{cutoff, 1.5, 632455.5320336756}, // not clamped
                      MappingCase{cutoff, 1000.0, inf},            // exp overflows
                      MappingCase{gain, 0.0, -20.0}, MappingCase{gain, 0.5, 0.0},
                      MappingCase{gain, 0.75, 10.0}, MappingCase{gain, 1.0, 20.0},
                      MappingCase{gain, -0.5, -40.0}));

class ToNormalized : public ::testing::TestWithParam<MappingCase> {};
TEST_P(ToNormalized, ExactDouble) {
    EXPECT_TRUE(sameBits(parameterToNormalized(GetParam().record, GetParam().in), GetParam().out));
}
// The rows at 999.9999999999999 and 19999.999999999996 feed back what ToPlain produced and must
// return to the normalized value it started from, so a round trip does not drift. Beyond the range
// the formula simply continues: 40000 gives ln 2000 / ln 1000, about 1.1003, and Gain at -40 gives
// -20 / 40 = -0.5.
INSTANTIATE_TEST_SUITE_P(
    Mapping, ToNormalized,
    ::testing::Values(MappingCase{cutoff, 1000.0, 0.5663233347786729},
                      MappingCase{cutoff, 20000.0, 1.0}, MappingCase{cutoff, 20.0, 0.0},
                      MappingCase{cutoff, 999.9999999999999, 0.5663233347786729},
                      MappingCase{cutoff, 19999.999999999996, 1.0},
                      MappingCase{cutoff, 40000.0, 1.1003433318879938}, // not clamped
                      MappingCase{cutoff, 0.0, -inf},                   // ln 0
                      MappingCase{gain, -3.5, 0.4125}, MappingCase{gain, -20.0, 0.0},
                      MappingCase{gain, 20.0, 1.0}, MappingCase{gain, -40.0, -0.5}));

TEST(ToNormalized, NegativeLogMappedPlainIsNaN) {
    double normalized = parameterToNormalized(cutoff, -1.0);
    // NaN is the one value that differs from itself. Its bits are not compared, since the sign and
    // payload of a NaN from the logarithm are not part of the rule.
    EXPECT_NE(normalized, normalized);
}

class Adjust : public ::testing::TestWithParam<MappingCase> {};
TEST_P(Adjust, ExactDouble) {
    // Ordinary equality would fail the NaN rows even when they are right, and would accept 0.0 for
    // the row that expects -0.0.
    EXPECT_TRUE(sameBits(parameterAdjust(GetParam().record, GetParam().in), GetParam().out));
}
INSTANTIATE_TEST_SUITE_P(Mapping, Adjust,
                         ::testing::Values(
                             // Mapped values inside the range stay as they are, even off by an ulp.
                             MappingCase{cutoff, 20.0, 20.0},
                             MappingCase{cutoff, 19999.999999999996, 19999.999999999996},
                             MappingCase{cutoff, 999.9999999999999, 999.9999999999999},
                             MappingCase{cutoff, 632.4555320336758, 632.4555320336758},
                             MappingCase{cutoff, 632455.5320336756, 20000.0},
                             MappingCase{cutoff, 19.999, 20.0}, MappingCase{cutoff, inf, 20000.0},
                             MappingCase{cutoff, -inf, 20.0}, MappingCase{gain, -40.0, -20.0},
                             MappingCase{gain, 20.5, 20.0}, MappingCase{gain, 0.7, 0.7},
                             MappingCase{gain, -0.0, -0.0},
                             // A NaN fails both clamp comparisons and passes through.
                             MappingCase{gain, nan, nan}, MappingCase{cutoff, -nan, -nan}));

// Quantisation rules on records of our own: no parameter of the plug-in
// carries these bits, but every user of parameterAdjust applies them.
struct FlagCase {
    uint32_t flags;
    // The limits of the record built for this row, applied after the quantisation, so the expected
    // value may be one that quantising alone cannot give.
    double min;
    double max;
    double in;
    double out;
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << "flags " << c.flags << " [" << c.min << ", " << c.max << "] " << c.in;
}

constexpr uint32_t twoA = paramDataFlagTwoStateA;
constexpr uint32_t twoB = paramDataFlagTwoStateB;
constexpr uint32_t integer = paramDataFlagInteger;
constexpr uint32_t logMap = paramDataFlagLogMap;
// Far beyond the int32 limits of about 2.1e9, so in the saturation rows it is the conversion and
// not the clamp that decides the result.
constexpr double wide = 1e12; // a range that never clamps the quantised value

class AdjustFlags : public ::testing::TestWithParam<FlagCase> {};
TEST_P(AdjustFlags, QuantisesThenClamps) {
    const FlagCase& c = GetParam();
    // Positional, in the field order asserted at the top. The log range is 0 even for rows with
    // the log bit, so their results cannot depend on it.
    paramData record = {0, c.min, c.max, 0.0, c.flags, 0.0};
    EXPECT_TRUE(sameBits(parameterAdjust(&record, c.in), c.out));
}

INSTANTIATE_TEST_SUITE_P(
    TwoState, AdjustFlags,
    ::testing::Values(FlagCase{twoA, -wide, wide, 0.5, 1.0},
                      FlagCase{twoA, -wide, wide, 0.49999, 0.0},
                      FlagCase{twoA, -wide, wide, nan, 0.0}, FlagCase{twoA, -wide, wide, 7.0, 1.0},
                      FlagCase{twoA, -wide, wide, -inf, 0.0}, FlagCase{twoB, -wide, wide, 0.5, 1.0},
                      FlagCase{twoB, -wide, wide, 0.49999, 0.0},
                      FlagCase{twoB, -wide, wide, nan, 0.0},
                      FlagCase{twoA | twoB, -wide, wide, 0.5, 1.0},
                      // The log bit does not change quantisation.
                      FlagCase{twoA | logMap, -wide, wide, 0.75, 1.0},
                      // Clamping follows the quantisation.
                      FlagCase{twoA, 2.0, 10.0, 0.1, 2.0}, FlagCase{twoB, -5.0, 0.5, 0.9, 0.5}));

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. With a narrow range the
// clamp follows: 12.6 rounds to 13 and ends at 10, -3.7 rounds to -4 and ends at 0.
INSTANTIATE_TEST_SUITE_P(Integer, AdjustFlags,
                         ::testing::Values(FlagCase{integer, -wide, wide, 2.5, 3.0},
                                           FlagCase{integer, -wide, wide, -2.5, -3.0},
                                           FlagCase{integer, -wide, wide, 2.49, 2.0},
                                           FlagCase{integer, -wide, wide, -0.4,
                                                    0.0}, // +0.0, not -0.0
                                           FlagCase{integer, -wide, wide, 7.0, 7.0},
                                           FlagCase{integer | logMap, -wide, wide, 1.5, 2.0},
                                           FlagCase{integer, 0.0, 10.0, 12.6, 10.0},
                                           FlagCase{integer, 0.0, 10.0, -3.7, 0.0}));

// Our choice where the rule has no int32 to give: a NaN becomes 0, as under
// the two-state rule; sums beyond the int32 range saturate at its ends.
INSTANTIATE_TEST_SUITE_P(
    IntegerOutOfInt32, AdjustFlags,
    ::testing::Values(FlagCase{integer, -wide, wide, nan, 0.0},
                      FlagCase{integer, -wide, wide, -nan, 0.0},
                      FlagCase{integer, 1.0, 5.0, nan, 1.0}, // then clamped
                      FlagCase{integer, -wide, wide, 1e10, 2147483647.0},
                      FlagCase{integer, -wide, wide, -1e10, -2147483648.0},
                      FlagCase{integer, -wide, wide, inf, 2147483647.0},
                      FlagCase{integer, -wide, wide, -inf, -2147483648.0},
                      FlagCase{integer, -5.0, 5.0, inf, 5.0},
                      // Last sums that still fit, and the first that do not.
                      FlagCase{integer, -wide, wide, 2147483646.5, 2147483647.0},
                      FlagCase{integer, -wide, wide, 2147483647.5, 2147483647.0},
                      FlagCase{integer, -wide, wide, -2147483647.5, -2147483648.0},
                      FlagCase{integer, -wide, wide, -2147483648.4, -2147483648.0},
                      FlagCase{integer, -wide, wide, -2147483648.5, -2147483648.0}));

// A two-state bit wins over the integer bit.
INSTANTIATE_TEST_SUITE_P(TwoStateAndInteger, AdjustFlags,
                         ::testing::Values(FlagCase{twoA | integer, -wide, wide, 2.5, 1.0},
                                           FlagCase{twoA | integer, -wide, wide, 0.4, 0.0},
                                           FlagCase{twoB | integer, -wide, wide, 0.6, 1.0},
                                           FlagCase{twoB | integer, -wide, wide, -2.5, 0.0},
                                           FlagCase{twoA | twoB | integer, -wide, wide, nan, 0.0}));

// The audio side's intake, the same for both formats: a NaN leaves the held
// value alone, anything else is clamped and held as a float, and only a
// change of the float reports a change.
TEST(ParameterIntake, RefusesNaNClampsAndReportsOnlyChanges) {
    // The row holding 20000 and receiving infinity shows the order of steps: the input is clamped
    // first and then compared, so pushing further past a limit already reached reports nothing.
    // The NaN row needs a check of its own in the intake, because parameterAdjust lets a NaN
    // through.
    const struct {
        const paramData* record;
        float held;
        double plain;
        bool changed;
        float after;
    } cases[] = {
        {cutoff, 1000.0f, nan, false, 1000.0f},
        {cutoff, 1000.0f, 2000.0, true, 2000.0f},
        {cutoff, 1000.0f, 1000.0, false, 1000.0f},
        {cutoff, 1000.0f, 1.0e9, true, 20000.0f},
        {cutoff, 20000.0f, inf, false, 20000.0f},
        {cutoff, 1000.0f, -5.0, true, 20.0f},
        {gain, 0.0f, -inf, true, -20.0f},
        {gain, 0.0f, 6.25, true, 6.25f},
        // A double that differs but rounds to the held float still counts as
        // a change, so the filter is told the same value again.
        {gain, 6.0f, 6.0000000001, true, 6.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        // A fresh copy for each row, since the intake writes the new value through the pointer.
        float held = c.held;
        EXPECT_EQ(parameterIntake(c.record, c.plain, &held), c.changed);
        // Checked whatever the return value was, so a refused or unchanged input must also leave
        // the held bits as they were.
        EXPECT_EQ(std::bit_cast<uint32_t>(held), std::bit_cast<uint32_t>(c.after));
    }
}

} // namespace
