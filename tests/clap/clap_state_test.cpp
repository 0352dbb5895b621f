// SPDX-License-Identifier: MIT
// The CLAP state: exactly the VST 3 processor's 8 bytes (Cutoff then Gain,
// little-endian float32), through streams that move fewer bytes per call
// than asked; whatever a load refuses changes nothing.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include "clap_host.h"

namespace {

// The blob as the VST 3 processor writes it, built byte by byte.
std::vector<uint8_t> blobOf(float cutoff, float gain) {
    std::vector<uint8_t> bytes;
    for (float value : {cutoff, gain}) {
        // Shifting the bit pattern out lowest byte first gives little-endian bytes whatever the
        // machine's own order. 1000.0f, for example, has the bits 0x447A0000 and comes out as 00
        // 00 7A 44.
        uint32_t bits = 0;
        memcpy(&bits, &value, 4);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(bits >> shift));
        }
    }
    return bytes;
}

// Hands back the plug-in's own verdict without asserting it, so the same helper serves the loads
// that must succeed and those that must be refused.
bool load(const ClapPlugin& instance, TestStream& stream) {
    return instance.state()->load(instance.plugin(), &stream.in);
}

TEST(ClapState, SavesTheEightBytesThroughShortWrites) {
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    EventList settings;
    // Both values are exact in float32, so the saved bytes can be compared for equality with no
    // rounding to allow for.
    settings.value(0, cutoffId, 2500.0);
    settings.value(0, gainId, -7.5);
    instance.params()->flush(instance.plugin(), settings.list(), nullptr);
    // A piece of 3 does not divide the blob: its second write would straddle the border between
    // cutoff and gain at byte 4. UINT64_MAX sets no practical limit.
    for (uint64_t piece : {uint64_t{1}, uint64_t{3}, uint64_t{8}, UINT64_MAX}) {
        TestStream stream;
        stream.piece = piece;
        ASSERT_TRUE(instance.state()->save(instance.plugin(), &stream.out)) << piece;
        EXPECT_EQ(stream.bytes, blobOf(2500.0f, -7.5f)) << piece;
    }
}

TEST(ClapState, LoadsTheEightBytesThroughShortReads) {
    ClapBinary binary;
    for (uint64_t piece : {uint64_t{1}, uint64_t{5}, UINT64_MAX}) {
        // A new instance for each piece size, so values left by the previous pass cannot make a
        // failed load look right.
        ClapPlugin instance(binary);
        ASSERT_NE(instance.plugin(), nullptr);
        TestStream stream;
        stream.bytes = blobOf(440.0f, 3.25f);
        stream.piece = piece;
        ASSERT_TRUE(load(instance, stream)) << piece;
        EXPECT_EQ(instance.value(cutoffId), 440.0);
        EXPECT_EQ(instance.value(gainId), 3.25);
        // And back out: the same bytes.
        TestStream saved;
        ASSERT_TRUE(instance.state()->save(instance.plugin(), &saved.out));
        EXPECT_EQ(saved.bytes, stream.bytes);
    }
}

// Out-of-range values (infinities too) are clamped, as the VST 3 setState
// does.
TEST(ClapState, ClampsWhatLiesOutsideTheRanges) {
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    TestStream stream;
    stream.bytes = blobOf(std::numeric_limits<float>::infinity(), -100.0f);
    ASSERT_TRUE(load(instance, stream));
    // Positive infinity ends at the cutoff's upper limit and -100 at the gain's lower one, so one
    // load exercises a clamp in each direction.
    EXPECT_EQ(instance.value(cutoffId), 20000.0);
    EXPECT_EQ(instance.value(gainId), -20.0);
}

// A blob and the point at which its stream fails, counted in bytes already delivered; -1 is a
// stream that never fails.
struct RefusedCase {
    const char* name;
    std::vector<uint8_t> bytes;
    long failAt;
};

TEST(ClapState, RefusedLoadsChangeNothing) {
    std::vector<uint8_t> nanCutoff = blobOf(0.0f, 1.0f);
    const uint32_t quietNaN = 0x7FC00000u;
    memcpy(nanCutoff.data(), &quietNaN, 4);
    std::vector<uint8_t> nanGain = blobOf(1000.0f, 0.0f);
    // The pattern is copied in as an integer because passing a signalling NaN through a float may
    // quiet it. Offset 4 is where the gain starts.
    const uint32_t signallingNaN = 0xFF800001u;
    memcpy(nanGain.data() + 4, &signallingNaN, 4);
    std::vector<uint8_t> shortBlob = blobOf(500.0f, 1.0f);
    shortBlob.pop_back();
    // The first eight bytes are a valid state, so the refusal can only come from looking for a
    // ninth.
    std::vector<uint8_t> longer = blobOf(500.0f, 1.0f);
    longer.push_back(0);
    // In the last case all eight bytes arrive and the error comes on the read that would find the
    // end of the stream, so a full blob alone is not enough for success.
    const std::vector<RefusedCase> cases = {
        {"empty", {}, -1},
        {"short", shortBlob, -1},
        {"longer", longer, -1},
        {"NaN cutoff", nanCutoff, -1},
        {"NaN gain", nanGain, -1},
        {"failing at once", blobOf(500.0f, 1.0f), 0},
        {"failing after a byte", blobOf(500.0f, 1.0f), 1},
        {"failing at the end", blobOf(500.0f, 1.0f), 8},
    };
    ClapBinary binary;
    for (const RefusedCase& c : cases) {
        ClapPlugin instance(binary);
        ASSERT_NE(instance.plugin(), nullptr);
        TestStream good;
        good.bytes = blobOf(3000.0f, 2.0f);
        // Loads 3000 and 2 first, values that no refused blob contains, so even one parameter
        // taken from a bad blob shows up below.
        ASSERT_TRUE(load(instance, good));
        TestStream stream;
        stream.bytes = c.bytes;
        stream.failAt = c.failAt;
        stream.piece = 1;
        EXPECT_FALSE(load(instance, stream)) << c.name;
        EXPECT_EQ(instance.value(cutoffId), 3000.0) << c.name;
        EXPECT_EQ(instance.value(gainId), 2.0) << c.name;
    }
}

TEST(ClapState, AFailingSaveSaysSo) {
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    // 0 fails before anything is written; 3 falls inside the cutoff's four bytes, when the save is
    // already under way.
    for (long failAt : {0L, 3L}) {
        TestStream stream;
        stream.piece = 2;
        stream.failAt = failAt;
        EXPECT_FALSE(instance.state()->save(instance.plugin(), &stream.out)) << failAt;
    }
}

// A state loaded while processing takes effect at the next block's start,
// and the values events changed since are what a save then writes.
TEST(ClapState, LoadWhileProcessingReachesTheAudioSide) {
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    ASSERT_TRUE(instance.start());
    std::vector<float> left(64, 0.25f), right(64, -0.25f);
    TestStream stream;
    stream.bytes = blobOf(800.0f, -4.0f);
    ASSERT_TRUE(load(instance, stream));
    EventList events;
    // Frame 10 comes after the loaded state is taken up at frame 0, so the gain ends at 5 rather
    // than the loaded -4, while the cutoff keeps the loaded 800.
    events.value(10, gainId, 5.0);
    instance.process({left.data(), right.data()}, {left.data(), right.data()}, 64, &events);
    EXPECT_EQ(instance.value(cutoffId), 800.0);
    EXPECT_EQ(instance.value(gainId), 5.0);
    TestStream saved;
    ASSERT_TRUE(instance.state()->save(instance.plugin(), &saved.out));
    EXPECT_EQ(saved.bytes, blobOf(800.0f, 5.0f));
}

} // namespace

// The main thread loads and saves while the audio thread processes: every
// save is one of the loaded states whole, never half of one and half of
// another, and the audio side ends at the last one loaded.
TEST(ClapState, LoadsAndSavesWhileAnotherThreadProcesses) {
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    ASSERT_TRUE(instance.start());
    // The two states differ in both parameters, so a mixture such as 300 with 7 matches neither
    // and is detected.
    const std::vector<uint8_t> states[2] = {blobOf(300.0f, -5.0f), blobOf(9000.0f, 7.0f)};
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> left(32, 0.25f), right(32, -0.25f);
        while (!done.load()) {
            instance.process({left.data(), right.data()}, {left.data(), right.data()}, 32);
        }
    });
    bool whole = true;
    // The count is even, so the last pass, i = 1999, loads states[1]; the final comparison depends
    // on that.
    for (int i = 0; i < 2000; ++i) {
        TestStream in;
        in.bytes = states[i % 2];
        ASSERT_TRUE(load(instance, in));
        TestStream saved;
        ASSERT_TRUE(instance.state()->save(instance.plugin(), &saved.out));
        whole = whole && (saved.bytes == states[0] || saved.bytes == states[1]);
    }
    // The flag must be set before the join, since the audio loop ends on nothing else.
    done.store(true);
    audio.join();
    EXPECT_TRUE(whole);
    std::vector<float> left(32, 0.25f), right(32, -0.25f);
    // The audio thread may have finished its last block before the final load, so one more block
    // is needed to take that state up. Processing from this thread is allowed only because the
    // other has been joined.
    instance.process({left.data(), right.data()}, {left.data(), right.data()}, 32);
    TestStream saved;
    ASSERT_TRUE(instance.state()->save(instance.plugin(), &saved.out));
    EXPECT_EQ(saved.bytes, states[1]);
}
