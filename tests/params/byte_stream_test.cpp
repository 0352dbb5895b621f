// SPDX-License-Identifier: MIT
// The host toolkit's stream: other folders' state tests rely on these rules.
#include "byte_stream.h"

#include <gtest/gtest.h>

namespace {

using Op = ByteStream::Op;
using Bytes = std::vector<uint8_t>;

// Exercises an in-memory stream through its C-style function table, where the interface pointer is
// passed again as the first argument of each call. Each test builds its own stream from starting
// bytes and a position, sets limits or faults on the object, makes the calls, then inspects
// results, contents, position or call log. The faults change what a caller is told, and the tests
// pin down how far they also change the stream itself.
TEST(ByteStream, ReadsFromThePositionUpToTheCap) {
    ByteStream stream({1, 2, 3, 4, 5, 6}, 1);
    stream.capReads(3);
    IBStream* s = stream.iface();
    uint8_t buffer[8] = {};
    int32 got = -1;
    s->vtbl->read(s, buffer, 8, &got);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{2, 3, 4}));
    // The first read moved the position from 1 to 4, so bytes 5 and 6 remain and the end of the
    // data, not the cap of 3, decides the count.
    s->vtbl->read(s, buffer, 8, &got);
    EXPECT_EQ(got, 2); // only two bytes are left
    EXPECT_EQ(s->vtbl->read(s, buffer, 8, &got), kResultFalse);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(stream.position(), 6);
}

TEST(ByteStream, SeeksPerModeAndFailsOnlyTheChosenMode) {
    // Parentheses make this ten zero bytes; braces would make a single byte of value 10. Seeking
    // -3 from the end then lands on 7.
    ByteStream stream(Bytes(10), 4);
    stream.failSeek(kIBSeekCur);
    IBStream* s = stream.iface();
    int64 result = -1;
    EXPECT_EQ(s->vtbl->seek(s, -3, kIBSeekEnd, &result), kResultOk);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(s->vtbl->seek(s, 1, kIBSeekCur, &result), kResultFalse);
    // The refused seek leaves the position where the previous one put it.
    EXPECT_EQ(stream.position(), 7);
    // The result pointer is optional, so null is passed here and tell is used to read the position
    // back.
    EXPECT_EQ(s->vtbl->seek(s, 2, kIBSeekSet, nullptr), kResultOk);
    EXPECT_EQ(s->vtbl->seek(s, -1, kIBSeekSet, nullptr), kInvalidArgument);
    int64 pos = -1;
    EXPECT_EQ(s->vtbl->tell(s, &pos), kResultOk);
    EXPECT_EQ(pos, 2);
    stream.reportTell(-9);
    EXPECT_EQ(s->vtbl->tell(s, &pos), kResultOk);
    EXPECT_EQ(pos, -9);
    // A failing tell takes precedence over the reported value set just before.
    stream.failTell();
    EXPECT_EQ(s->vtbl->tell(s, &pos), kResultFalse);
}

TEST(ByteStream, WritesAtThePositionAndReportsTheChosenCount) {
    ByteStream stream({9}, 3); // past the end: the gap is zero-filled
    stream.reportWritten(1);
    IBStream* s = stream.iface();
    uint8_t data[2] = {7, 8};
    int32 written = -1;
    s->vtbl->write(s, data, 2, &written);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(stream.bytes(), (Bytes{9, 0, 0, 7, 8}));
    // Only the reported count is altered. Both bytes were stored, so the position is 3 + 2 = 5 and
    // not 4.
    EXPECT_EQ(stream.position(), 5);
}

TEST(ByteStream, ClaimedReadsReportEverythingAndTouchNothing) {
    ByteStream stream({1, 2}, 1);
    stream.claimFullReads();
    IBStream* s = stream.iface();
    uint8_t buffer[8] = {};
    int32 got = -1;
    EXPECT_EQ(s->vtbl->read(s, buffer, 8, &got), kResultOk);
    EXPECT_EQ(got, 8);
    // The buffer still holds its initial zeros, which shows that the claimed 8 bytes were never
    // copied.
    EXPECT_EQ(Bytes(buffer, buffer + 8), Bytes(8));
    EXPECT_EQ(stream.position(), 1);
}

TEST(ByteStream, LogsEveryCallInOrder) {
    ByteStream stream;
    IBStream* s = stream.iface();
    int64 pos;
    int32 n;
    uint8_t byte = 0;
    s->vtbl->addRef(s);
    s->vtbl->seek(s, 5, kIBSeekSet, nullptr);
    s->vtbl->tell(s, &pos);
    s->vtbl->write(s, &byte, 1, &n);
    s->vtbl->read(s, &byte, 1, &n);
    s->vtbl->release(s);
    // A seek is logged with its offset and mode, a read or write with the size asked for. The read
    // starts at the end of the data, after the byte written at 5, and is still logged as 1.
    const std::vector<ByteStream::Call> expected = {
        {Op::AddRef, 0, 0}, {Op::Seek, 5, kIBSeekSet}, {Op::Tell, 0, 0},
        {Op::Write, 1, 0},  {Op::Read, 1, 0},          {Op::Release, 0, 0},
    };
    EXPECT_EQ(stream.calls(), expected);
    EXPECT_EQ(stream.count(Op::Seek), 1u);
}

// With a size limit the stream keeps to its reserved bytes: writes stop
// short at the limit, seeks past it fail, calls are counted but not logged.
TEST(ByteStream, LimitedSizeWritesShortAndCountsWithoutLogging) {
    ByteStream stream({1, 2});
    stream.limitSize(4);
    IBStream* s = stream.iface();
    EXPECT_EQ(s->vtbl->seek(s, 5, kIBSeekSet, nullptr), kInvalidArgument);
    // The limit itself is a valid position, just as the end of the data is; only 5 is refused.
    EXPECT_EQ(s->vtbl->seek(s, 4, kIBSeekSet, nullptr), kResultOk);
    EXPECT_EQ(s->vtbl->seek(s, 1, kIBSeekSet, nullptr), kResultOk);
    uint8_t data[5] = {7, 8, 9, 10, 11};
    int32 written = -1;
    EXPECT_EQ(s->vtbl->write(s, data, 5, &written), kResultOk);
    // From position 1 there is room for 4 - 1 = 3 of the five bytes. The next write starts at the
    // limit and stores none, yet still returns kResultOk, so a caller has to look at the count.
    EXPECT_EQ(written, 3);
    EXPECT_EQ(stream.bytes(), (Bytes{1, 7, 8, 9}));
    EXPECT_EQ(s->vtbl->write(s, data, 5, &written), kResultOk);
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(stream.calls().empty());
    // The refused seek is counted along with the two that succeeded.
    EXPECT_EQ(stream.count(Op::Seek), 3u);
    EXPECT_EQ(stream.count(Op::Write), 2u);
}

TEST(ByteStream, ClearStartsOverAndKeepsTheFaults) {
    ByteStream stream({1, 2, 3});
    stream.reportWritten(7);
    IBStream* s = stream.iface();
    int64 pos = -1;
    s->vtbl->seek(s, 0, kIBSeekEnd, &pos);
    stream.clear();
    EXPECT_TRUE(stream.bytes().empty());
    EXPECT_EQ(stream.position(), 0);
    EXPECT_TRUE(stream.calls().empty());
    EXPECT_EQ(stream.count(Op::Seek), 0u);
    uint8_t byte = 5;
    int32 written = -1;
    s->vtbl->write(s, &byte, 1, &written);
    // The chosen count of 7 survives the clear although one byte was written, so a test can reuse
    // a stream without setting its faults again.
    EXPECT_EQ(written, 7);
    EXPECT_EQ(stream.bytes(), (Bytes{5}));
}

} // namespace
