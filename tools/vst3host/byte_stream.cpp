// SPDX-License-Identifier: MIT
#include "byte_stream.h"

#include <string.h>

#include <algorithm>
#include <utility>

const IBStreamVtbl ByteStream::vtbl = {
    .queryInterface = queryInterface,
    .addRef = addRef,
    .release = release,
    .read = read,
    .write = write,
    .seek = seek,
    .tell = tell,
};

// The stream lives on the host's stack or heap, not through its count, so
// addRef and release only answer.
ByteStream::ByteStream(std::vector<uint8_t> bytes, int64 position)
    : iface_{{&vtbl}, this}, bytes_(std::move(bytes)), position_(position) {}

// Reserving the full capacity now lets write() grow the bytes up to it without touching the heap.
// Bytes already beyond the capacity are dropped, while the position stays as it was.
void ByteStream::limitSize(int64 capacity) {
    capacity_ = capacity;
    if (size() > capacity) {
        bytes_.resize(static_cast<size_t>(capacity));
    }
    bytes_.reserve(static_cast<size_t>(capacity));
}

void ByteStream::clear() {
    bytes_.clear();
    position_ = 0;
    calls_.clear();
    counts_ = {};
}

// The enumerator's value is the index into counts_, so a new Op needs a larger array too. With a
// capacity set, only the count is kept because push_back could allocate.
void ByteStream::log(Op op, int64 value, int32 mode) {
    ++counts_[static_cast<size_t>(op)];
    if (!capacity_) {
        calls_.push_back({op, value, mode});
    }
}

tresult ByteStream::queryInterface(IBStream* stream, const TUID iid, void** obj) {
    self(stream)->log(Op::QueryInterface);
    if (uidEqual(iid, Steinberg_FUnknown_iid) || uidEqual(iid, Steinberg_IBStream_iid)) {
        *obj = stream;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 ByteStream::addRef(IBStream* stream) {
    self(stream)->log(Op::AddRef);
    return 1;
}

uint32 ByteStream::release(IBStream* stream) {
    self(stream)->log(Op::Release);
    return 1;
}

// Delivers what lies between the position and the end, up to the cap.
tresult ByteStream::read(IBStream* stream, void* buffer, int32 numBytes, int32* numBytesRead) {
    ByteStream* me = self(stream);
    me->log(Op::Read, numBytes);
    if (me->claimFullReads_) {
        if (numBytesRead) {
            *numBytesRead = numBytes;
        }
        return kResultOk;
    }
    // A position before the start or past the end leaves nothing to deliver, and bytes_ is then
    // not touched.
    int64 available =
        me->position_ >= 0 && me->position_ < me->size() ? me->size() - me->position_ : 0;
    // The smallest of request, remainder and cap wins: with 10 bytes, position 7 and a request for
    // 8, 3 bytes are delivered, or 2 under a cap of 2.
    int64 n = std::min<int64>(
        {std::max<int64>(numBytes, 0), available, me->readCap_.value_or(INT32_MAX)});
    if (n > 0) {
        memcpy(buffer, me->bytes_.data() + me->position_, static_cast<size_t>(n));
        me->position_ += n;
    }
    if (numBytesRead) {
        *numBytesRead = static_cast<int32>(n);
    }
    // A negative request has been treated as zero up to here, so the caller's count is already set
    // when the error is returned.
    if (numBytes < 0) {
        return kInvalidArgument;
    }
    // A short read still succeeds. kResultFalse means that bytes were asked for and none came.
    return n > 0 || numBytes == 0 ? kResultOk : kResultFalse;
}

// Writes at the position, growing the bytes (zero-filled) as needed, up to
// the capacity when there is one.
tresult ByteStream::write(IBStream* stream, void* buffer, int32 numBytes, int32* numBytesWritten) {
    ByteStream* me = self(stream);
    me->log(Op::Write, numBytes);
    if (numBytes < 0 || me->position_ < 0) {
        return kInvalidArgument;
    }
    // The check above keeps numBytes at 0 or more, which clamp needs for its upper bound. With
    // capacity 16 and position 12, a write of 10 stores 4.
    int64 n =
        me->capacity_ ? std::clamp<int64>(*me->capacity_ - me->position_, 0, numBytes) : numBytes;
    size_t end = static_cast<size_t>(me->position_ + n);
    // Bytes only grow here, so overwriting the middle keeps the tail. Writing 3 bytes at position
    // 10 of a 4-byte stream gives 13 bytes, with 4 to 9 zero.
    if (end > me->bytes_.size()) {
        me->bytes_.resize(end);
    }
    if (n > 0) {
        memcpy(me->bytes_.data() + me->position_, buffer, static_cast<size_t>(n));
    }
    me->position_ += n;
    // Only the reported count can be overridden; the position has moved by what was really stored.
    // A write cut short by the capacity also returns kResultOk, so the count is the sign of it.
    if (numBytesWritten) {
        *numBytesWritten = me->writtenCount_.value_or(static_cast<int32>(n));
    }
    return kResultOk;
}

// Any position from 0 up is allowed, also past the end (but not past the
// capacity).
tresult ByteStream::seek(IBStream* stream, int64 pos, int32 mode, int64* result) {
    ByteStream* me = self(stream);
    me->log(Op::Seek, pos, mode);
    const auto& failing = me->failingSeekModes_;
    // The call is logged before this check, so refused seeks show up in the log too. Position and
    // result stay untouched.
    if (std::find(failing.begin(), failing.end(), mode) != failing.end()) {
        return kResultFalse;
    }
    // An unknown mode falls through to the size here but is rejected just below. From the end of
    // 10 bytes, pos -4 leads to 6.
    int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? me->position_ : me->size();
    if ((mode != kIBSeekSet && mode != kIBSeekCur && mode != kIBSeekEnd) || base + pos < 0 ||
        (me->capacity_ && base + pos > *me->capacity_)) {
        return kInvalidArgument;
    }
    me->position_ = base + pos;
    if (result) {
        *result = me->position_;
    }
    return kResultOk;
}

tresult ByteStream::tell(IBStream* stream, int64* pos) {
    ByteStream* me = self(stream);
    me->log(Op::Tell);
    if (!pos) {
        return kInvalidArgument;
    }
    if (me->failTell_) {
        return kResultFalse;
    }
    *pos = me->toldPosition_.value_or(me->position_);
    return kResultOk;
}
