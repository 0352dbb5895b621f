// A host-side IBStream of our own over a byte vector, for tests of anything
// that reads or writes state. Faults can be switched on one by one, and every
// call the plug-in makes is logged so tests can check their order.
#pragma once

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "vst3_abi.h"

class MemoryStream {
  public:
    enum class Op { QueryInterface, AddRef, Release, Read, Write, Seek, Tell };
    struct Call {
        Op op;
        int64 value; // Read, Write: bytes asked; Seek: pos; else 0
        int32 mode;  // Seek: mode; else 0
        bool operator==(const Call&) const = default;
    };

    explicit MemoryStream(std::vector<uint8_t> bytes = {}, int64 position = 0)
        : bytes_(std::move(bytes)), position_(position) {
        iface_.vtbl = &vtbl;
    }
    // The interface record points back to this object.
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    IBStream* iface() { return &iface_; }

    // Faults. Each stays on for the rest of the stream's life.
    void failSeek(int32 mode) { failingSeekModes_.push_back(mode); } // answers kResultFalse
    void failTell() { failTell_ = true; }                            // answers kResultFalse
    void reportTell(int64 position) { toldPosition_ = position; }    // instead of the position
    void capReads(int32 maxBytes) { readCap_ = maxBytes; }           // deliver at most this much
    void reportWritten(int32 count) { writtenCount_ = count; } // stores all, reports this count
    // Every read reports all it asked for and touches neither buffer nor
    // position: with reportTell, a stream far larger than memory.
    void claimFullReads() { claimFullReads_ = true; }
    void setPosition(int64 position) { position_ = position; }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    int64 position() const { return position_; }
    const std::vector<Call>& calls() const { return calls_; }
    size_t count(Op op) const {
        return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(),
                                                 [op](const Call& c) { return c.op == op; }));
    }

  private:
    struct Iface : IBStream {
        MemoryStream* owner;
    };
    static MemoryStream* self(IBStream* s) { return static_cast<Iface*>(s)->owner; }
    void log(Op op, int64 value = 0, int32 mode = 0) { calls_.push_back({op, value, mode}); }
    int64 size() const { return static_cast<int64>(bytes_.size()); }

    static tresult queryInterface(IBStream* s, const TUID, void** obj) {
        self(s)->log(Op::QueryInterface);
        *obj = nullptr;
        return kNoInterface;
    }
    static uint32 addRef(IBStream* s) {
        self(s)->log(Op::AddRef);
        return 1;
    }
    static uint32 release(IBStream* s) {
        self(s)->log(Op::Release);
        return 1;
    }

    // Delivers what lies between the position and the end, up to the cap.
    static tresult read(IBStream* s, void* buffer, int32 numBytes, int32* numBytesRead) {
        MemoryStream* me = self(s);
        me->log(Op::Read, numBytes);
        if (me->claimFullReads_) {
            if (numBytesRead) {
                *numBytesRead = numBytes;
            }
            return kResultOk;
        }
        int64 available =
            me->position_ >= 0 && me->position_ < me->size() ? me->size() - me->position_ : 0;
        int64 n = std::min<int64>(
            {std::max<int64>(numBytes, 0), available, me->readCap_.value_or(INT32_MAX)});
        if (n > 0) {
            memcpy(buffer, me->bytes_.data() + me->position_, static_cast<size_t>(n));
            me->position_ += n;
        }
        if (numBytesRead) {
            *numBytesRead = static_cast<int32>(n);
        }
        if (numBytes < 0) {
            return kInvalidArgument;
        }
        return n > 0 || numBytes == 0 ? kResultOk : kResultFalse;
    }

    // Writes at the position, growing the bytes (zero-filled) as needed.
    static tresult write(IBStream* s, void* buffer, int32 numBytes, int32* numBytesWritten) {
        MemoryStream* me = self(s);
        me->log(Op::Write, numBytes);
        if (numBytes < 0 || me->position_ < 0) {
            return kInvalidArgument;
        }
        size_t end = static_cast<size_t>(me->position_) + static_cast<size_t>(numBytes);
        if (end > me->bytes_.size()) {
            me->bytes_.resize(end);
        }
        if (numBytes > 0) {
            memcpy(me->bytes_.data() + me->position_, buffer, static_cast<size_t>(numBytes));
        }
        me->position_ += numBytes;
        if (numBytesWritten) {
            *numBytesWritten = me->writtenCount_.value_or(numBytes);
        }
        return kResultOk;
    }

    // Any position from 0 up is allowed, also past the end.
    static tresult seek(IBStream* s, int64 pos, int32 mode, int64* result) {
        MemoryStream* me = self(s);
        me->log(Op::Seek, pos, mode);
        const auto& failing = me->failingSeekModes_;
        if (std::find(failing.begin(), failing.end(), mode) != failing.end()) {
            return kResultFalse;
        }
        int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? me->position_ : me->size();
        if ((mode != kIBSeekSet && mode != kIBSeekCur && mode != kIBSeekEnd) || base + pos < 0) {
            return kInvalidArgument;
        }
        me->position_ = base + pos;
        if (result) {
            *result = me->position_;
        }
        return kResultOk;
    }

    static tresult tell(IBStream* s, int64* pos) {
        MemoryStream* me = self(s);
        me->log(Op::Tell);
        if (me->failTell_) {
            return kResultFalse;
        }
        *pos = me->toldPosition_.value_or(me->position_);
        return kResultOk;
    }

    static constexpr IBStreamVtbl vtbl = {
        .queryInterface = queryInterface,
        .addRef = addRef,
        .release = release,
        .read = read,
        .write = write,
        .seek = seek,
        .tell = tell,
    };

    Iface iface_{{}, this};
    std::vector<uint8_t> bytes_;
    int64 position_;
    std::vector<int32> failingSeekModes_;
    bool failTell_ = false;
    bool claimFullReads_ = false;
    std::optional<int64> toldPosition_;
    std::optional<int32> readCap_;
    std::optional<int32> writtenCount_;
    std::vector<Call> calls_;
};
