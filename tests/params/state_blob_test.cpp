// SPDX-License-Identifier: MIT
#include "state_blob.h"

#include <stdlib.h>

#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "byte_stream.h"
#include "parameters.h"

#if defined(__SANITIZE_ADDRESS__)
#define HS1_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HS1_TEST_ASAN 1
#endif
#endif

#if defined(HS1_TEST_ASAN)
// The failed-allocation test needs malloc to answer null, not to abort.
// Options given in the environment still apply on top of this.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

namespace {

using Op = ByteStream::Op;
using Call = ByteStream::Call;
using Bytes = std::vector<uint8_t>;

const Call seekEnd{Op::Seek, 0, kIBSeekEnd};
const Call tell{Op::Tell, 0, 0};
const Call seekStart{Op::Seek, 0, kIBSeekSet};

Bytes counting(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i + 1);
    }
    return bytes;
}

// What stateRead hands back, owned here so every path frees it.
struct ReadResult {
    bool ok = false;
    void* data = reinterpret_cast<void*>(1); // must be replaced
    int64 length = -12345;
    ~ReadResult() {
        if (ok) {
            free(data);
        }
    }
    Bytes bytes() const {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        return Bytes(p, p + length);
    }
};

void readInto(ByteStream& stream, ReadResult& result) {
    result.ok = stateRead(stream.iface(), &result.data, &result.length);
}

struct WholeStreamCase {
    size_t size;
    int64 startPosition;
};

void PrintTo(const WholeStreamCase& c, std::ostream* os) {
    *os << c.size << " bytes from position " << c.startPosition;
}

class StateReadWhole : public ::testing::TestWithParam<WholeStreamCase> {};

// Whatever the current position, everything from 0 to the end arrives, from
// one read once the length is known.
TEST_P(StateReadWhole, ReadsFromStartToEndInOneRead) {
    const Bytes content = counting(GetParam().size);
    ByteStream stream(content, GetParam().startPosition);
    ReadResult result;
    readInto(stream, result);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.length, static_cast<int64>(content.size()));
    EXPECT_EQ(result.bytes(), content);
    const std::vector<Call> expected = {
        seekEnd, tell, seekStart, {Op::Read, static_cast<int64>(content.size()), 0}};
    EXPECT_EQ(stream.calls(), expected);
}

INSTANTIATE_TEST_SUITE_P(Lengths, StateReadWhole,
                         ::testing::Values(WholeStreamCase{1, 0}, WholeStreamCase{4, 0},
                                           WholeStreamCase{8, 0}, WholeStreamCase{12, 0},
                                           WholeStreamCase{8, 8}, WholeStreamCase{8, 3},
                                           WholeStreamCase{12, 12}));

// Length 0 or less: success with no buffer, and nothing is read.
TEST(StateRead, EmptyOrNegativeLengthGivesNoBuffer) {
    for (int64 told : {int64{0}, int64{-5}, std::numeric_limits<int64>::min()}) {
        ByteStream stream(counting(8));
        stream.reportTell(told);
        ReadResult result;
        readInto(stream, result);
        ASSERT_TRUE(result.ok) << told;
        EXPECT_EQ(result.data, nullptr);
        EXPECT_EQ(result.length, told);
        EXPECT_EQ(stream.count(Op::Read), 0u);
    }
}

TEST(StateRead, EmptyStream) {
    ByteStream stream;
    ReadResult result;
    readInto(stream, result);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.data, nullptr);
    EXPECT_EQ(result.length, 0);
}

// Each positioning failure stops the read at once, leaving nothing to free.
TEST(StateRead, PositioningFailuresStopAtTheFailingCall) {
    struct Case {
        const char* name;
        void (*inject)(ByteStream&);
        std::vector<Call> calls;
    };
    const Case cases[] = {
        {"seek to end", [](ByteStream& s) { s.failSeek(kIBSeekEnd); }, {seekEnd}},
        {"tell", [](ByteStream& s) { s.failTell(); }, {seekEnd, tell}},
        {"seek to start",
         [](ByteStream& s) { s.failSeek(kIBSeekSet); },
         {seekEnd, tell, seekStart}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteStream stream(counting(8));
        c.inject(stream);
        ReadResult result;
        readInto(stream, result);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.data, nullptr);
        EXPECT_EQ(stream.calls(), c.calls);
    }
}

// A read that delivers less than asked fails and is not repeated; the
// buffer is freed (the sanitizer build checks for the leak).
TEST(StateRead, ShortReadFailsWithoutRetry) {
    struct Case {
        size_t size;
        int32 cap;
        int64 told; // 0: the stream's true length
    };
    const Case cases[] = {{8, 4, 0}, {8, 7, 0}, {12, 8, 0}, {8, 0, 0}, {8, INT32_MAX, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, cap " << c.cap);
        ByteStream stream(counting(c.size));
        stream.capReads(c.cap);
        if (c.told) {
            stream.reportTell(c.told);
        }
        ReadResult result;
        readInto(stream, result);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.data, nullptr);
        EXPECT_EQ(stream.count(Op::Read), 1u);
    }
}

TEST(StateRead, FailedAllocationFails) {
    ByteStream stream(counting(8));
    stream.reportTell(std::numeric_limits<int64>::max());
    ReadResult result;
    readInto(stream, result);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.data, nullptr);
    EXPECT_EQ(stream.count(Op::Read), 0u);
}

TEST(StateRead, ReadsLongStreamsInPiecesOfInt32Max) {
    const int64 length = int64{0x7FFFFFFF} + 2;
    // More than one read can carry, each handed out in full without touching
    // the buffer, so the large allocation is never paged in.
    ByteStream stream;
    stream.reportTell(length);
    stream.claimFullReads();
    void* data = nullptr;
    int64 told = 0;
    ASSERT_TRUE(stateRead(stream.iface(), &data, &told));
    free(data);
    EXPECT_EQ(told, length);
    const std::vector<Call> expected = {
        seekEnd, tell, seekStart, {Op::Read, 0x7FFFFFFF, 0}, {Op::Read, 2, 0}};
    EXPECT_EQ(stream.calls(), expected);
}

Bytes blobOf(float cutoff, float gain) {
    Bytes bytes(8);
    std::memcpy(bytes.data(), &cutoff, 4);
    std::memcpy(bytes.data() + 4, &gain, 4);
    return bytes;
}

// The blob is the memory image of the two floats: little-endian float32.
TEST(StateWrite, WritesTheEightBytesOnceWithoutSeeking) {
    struct Case {
        float values[2];
        Bytes bytes;
    };
    const Case cases[] = {
        {{1000.0f, 0.0f}, {0x00, 0x00, 0x7A, 0x44, 0x00, 0x00, 0x00, 0x00}},
        {{20000.0f, -20.0f}, {0x00, 0x40, 0x9C, 0x46, 0x00, 0x00, 0xA0, 0xC1}},
    };
    for (const Case& c : cases) {
        ByteStream stream;
        float staging[2] = {c.values[0], c.values[1]};
        EXPECT_TRUE(stateWrite(stream.iface(), staging));
        EXPECT_EQ(stream.bytes(), c.bytes);
        EXPECT_EQ(stream.calls(), (std::vector<Call>{{Op::Write, 8, 0}}));
    }
}

TEST(StateWrite, WritesAtTheCurrentPosition) {
    ByteStream stream({0xAA, 0xBB, 0xCC}, 3);
    float staging[2] = {1000.0f, 0.0f};
    EXPECT_TRUE(stateWrite(stream.iface(), staging));
    EXPECT_EQ(stream.bytes(), (Bytes{0xAA, 0xBB, 0xCC, 0x00, 0x00, 0x7A, 0x44, 0, 0, 0, 0}));
}

// Any other reported count fails the save, with no second attempt.
TEST(StateWrite, SucceedsOnlyWhenEightBytesAreReported) {
    for (int32 reported : {7, 0, 9, -1}) {
        ByteStream stream;
        stream.reportWritten(reported);
        float staging[2] = {1000.0f, 0.0f};
        EXPECT_FALSE(stateWrite(stream.iface(), staging)) << reported;
        EXPECT_EQ(stream.count(Op::Write), 1u);
    }
    ByteStream stream;
    stream.reportWritten(8);
    float staging[2] = {1000.0f, 0.0f};
    EXPECT_TRUE(stateWrite(stream.iface(), staging));
}

Bytes bytesOf(uint32_t cutoffBits, uint32_t gainBits) {
    return blobOf(std::bit_cast<float>(cutoffBits), std::bit_cast<float>(gainBits));
}

// Any NaN pattern in either half refuses the blob before anything is
// written to the values.
TEST(StateBlobDecode, RefusesNaNInEitherHalf) {
    const uint32_t valid = 0x447A0000u; // 1000.0f
    const uint32_t nans[] = {0x7FC00000u, 0x7F800001u, 0xFFC00000u, 0xFFFFFFFFu, 0x7FBFFFFFu};
    for (uint32_t nanBits : nans) {
        for (const Bytes& blob : {bytesOf(nanBits, valid), bytesOf(valid, nanBits)}) {
            float values[2] = {-7.0f, -7.0f};
            EXPECT_FALSE(stateBlobDecode(blob.data(), values)) << std::hex << nanBits;
            EXPECT_EQ(values[0], -7.0f);
            EXPECT_EQ(values[1], -7.0f);
        }
    }
}

TEST(StateBlobDecode, GivesTheRawValues) {
    struct Case {
        Bytes bytes;
        float cutoff;
        float gain;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {{0x00, 0x00, 0x7A, 0x44, 0x00, 0x00, 0x00, 0x00}, 1000.0f, 0.0f},
        {{0x00, 0x40, 0x9C, 0x46, 0x00, 0x00, 0xA0, 0xC1}, 20000.0f, -20.0f},
        {{0x00, 0x00, 0x80, 0x7F, 0x00, 0x00, 0x80, 0xFF}, inf, -inf},
        // Out of range is accepted here; the readers clamp.
        {blobOf(50000.0f, -100.0f), 50000.0f, -100.0f},
    };
    for (const Case& c : cases) {
        float values[2] = {};
        ASSERT_TRUE(stateBlobDecode(c.bytes.data(), values));
        EXPECT_EQ(values[0], c.cutoff);
        EXPECT_EQ(values[1], c.gain);
    }
}

// Only the first 8 bytes count, and the blob need not be float-aligned.
TEST(StateBlobDecode, ReadsTheFirstEightBytesAtAnyAlignment) {
    Bytes buffer = {0x55, 0x00, 0x40, 0x9C, 0x46, 0x00, 0x00, 0xA0, 0xC1, 0x00, 0x00, 0xC0, 0x7F};
    float values[2] = {};
    ASSERT_TRUE(stateBlobDecode(buffer.data() + 1, values));
    EXPECT_EQ(values[0], 20000.0f);
    EXPECT_EQ(values[1], -20.0f);
}

// What a reader makes of a blob: +inf as Cutoff is accepted and clamped.
TEST(StateBlobDecode, InfiniteCutoffEndsAtTheMaximum) {
    const Bytes blob = {0x00, 0x00, 0x80, 0x7F, 0x00, 0x00, 0x00, 0x00};
    float values[2] = {};
    ASSERT_TRUE(stateBlobDecode(blob.data(), values));
    EXPECT_EQ(parameterAdjust(&parameterInData[0], static_cast<double>(values[0])), 20000.0);
    EXPECT_EQ(parameterAdjust(&parameterInData[1], static_cast<double>(values[1])), 0.0);
}

// A save followed by a load on the same stream: the position is left at 8
// by the write, and the read still starts at 0.
TEST(StateBlob, SaveThenLoadOnTheSameStream) {
    ByteStream stream;
    float saved[2] = {632.4555f, -3.5f};
    ASSERT_TRUE(stateWrite(stream.iface(), saved));
    ASSERT_EQ(stream.position(), 8);
    ReadResult result;
    readInto(stream, result);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.length, 8);
    float loaded[2] = {};
    ASSERT_TRUE(stateBlobDecode(result.data, loaded));
    EXPECT_EQ(loaded[0], saved[0]);
    EXPECT_EQ(loaded[1], saved[1]);
}

} // namespace
