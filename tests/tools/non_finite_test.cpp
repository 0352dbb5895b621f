// SPDX-License-Identifier: MIT
// The sample checks of a render, on the bits: which input samples are
// counted as not finite and where the first was, which output samples
// become silence, and which count as beyond full scale, at every position of
// a buffer, so that both the many-at-once loop and its remainder are held
// to them.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <bit>
#include <vector>

#include "non_finite.h"

namespace {

struct Sample {
    uint32_t bits;
    bool nonFinite;
    bool over; // once silenced
};

const Sample samples[] = {
    {0x00000000u, false, false},                             // +0
    {0x80000000u, false, false},                             // -0, kept as it is
    {0x00000001u, false, false},                             // the smallest subnormal
    {0x3f800000u, false, false},                             // 1: full scale, no over
    {0xbf800000u, false, false},                             // -1
    {0x3f800001u, false, true},                              // just above 1
    {0xbf800001u, false, true},                              // just below -1
    {0x7f7fffffu, false, true},                              // the largest finite
    {0xff7fffffu, false, true},  {0x7f800000u, true, false}, // +infinity
    {0xff800000u, true, false},                              // -infinity
    {0x7fc00000u, true, false},                              // quiet NaN
    {0xffc00000u, true, false},                              // negative quiet NaN
    {0x7f800001u, true, false},                              // signalling NaN
    {0x7fffffffu, true, false},                              // NaN, every payload bit set
};
constexpr size_t kinds = sizeof samples / sizeof samples[0];

float fromBits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// Every kind of sample at every position of buffers of several lengths,
// among ordinary samples.
TEST(SilenceNonFinite, SilencesOnlyNonFiniteSamplesAndCountsOvers) {
    for (size_t length : {1u, 3u, 4u, 7u, 16u, 37u}) {
        for (size_t at = 0; at < length; ++at) {
            for (const Sample& sample : samples) {
                SCOPED_TRACE("length " + std::to_string(length) + ", at " + std::to_string(at) +
                             ", bits " + std::to_string(sample.bits));
                std::vector<float> buffer(length, 0.5f);
                buffer[at] = fromBits(sample.bits);
                int64_t overs = 7; // added to
                EXPECT_EQ(silenceNonFinite(buffer.data(), static_cast<int64_t>(length), overs),
                          sample.nonFinite ? 1 : 0);
                EXPECT_EQ(overs, 7 + (sample.over ? 1 : 0));
                for (size_t i = 0; i < length; ++i) {
                    const uint32_t expected = i != at            ? std::bit_cast<uint32_t>(0.5f)
                                              : sample.nonFinite ? 0u
                                                                 : sample.bits;
                    ASSERT_EQ(std::bit_cast<uint32_t>(buffer[i]), expected) << "sample " << i;
                }
            }
        }
    }
}

TEST(SilenceNonFinite, CountsEverySampleOfALongBuffer) {
    std::vector<float> buffer;
    int64_t nonFinite = 0;
    int64_t over = 0;
    for (size_t i = 0; i < 1000; ++i) {
        const Sample& sample = samples[(i * 7) % kinds];
        buffer.push_back(fromBits(sample.bits));
        nonFinite += sample.nonFinite;
        over += sample.over;
    }
    int64_t overs = 0;
    EXPECT_EQ(silenceNonFinite(buffer.data(), static_cast<int64_t>(buffer.size()), overs),
              nonFinite);
    EXPECT_EQ(overs, over);
}

// One channel at a time: the count, and the first at the earliest frame,
// of the lowest channel there, whatever order the channels come in.
TEST(NonFiniteTally, KeepsTheEarliestFirstAcrossChannelsAndChunks) {
    const float nan = fromBits(0x7fc00000u);
    const float inf = fromBits(0x7f800000u);
    struct Stretch {
        int channel;
        int64_t offset;
        std::vector<float> samples;
    };
    struct Case {
        const char* what;
        std::vector<Stretch> stretches;
        int64_t count;
        int64_t firstFrame;
        int firstChannel;
    };
    const Case cases[] = {
        {"clean", {{0, 0, {0.1f, 0.2f}}, {1, 0, {0.3f, 0.4f}}}, 0, -1, 0},
        {"in a later chunk", {{0, 0, {0.1f, 0.2f}}, {0, 2, {0.1f, inf, nan}}}, 2, 3, 0},
        {"a higher channel first", {{2, 0, {0.0f, nan}}, {1, 0, {0.0f, 0.0f, inf}}}, 2, 1, 2},
        {"the lower channel wins a tie",
         {{3, 10, {nan}}, {1, 10, {inf}}, {2, 10, {nan}}},
         3,
         10,
         1},
        {"an earlier chunk after a later one", {{0, 100, {nan}}, {1, 40, {0.0f, inf}}}, 2, 41, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        NonFiniteTally tally;
        for (const Stretch& stretch : test.stretches) {
            NonFiniteTally channel;
            channel.addChannel(stretch.samples.data(), static_cast<int64_t>(stretch.samples.size()),
                               stretch.channel, stretch.offset);
            tally.add(channel);
        }
        EXPECT_EQ(tally.count, test.count);
        EXPECT_EQ(tally.firstFrame, test.firstFrame);
        if (test.firstFrame >= 0) {
            EXPECT_EQ(tally.firstChannel, test.firstChannel);
        }
    }
}

} // namespace
