// A host stream over a small fixed buffer that never allocates, so that the
// only heap calls inside a watched call are the plug-in's own.
#pragma once

#include <stdint.h>
#include <string.h>

#include <vector>

#include "vst3_abi.h"

// Serves a plug-in's stream calls from an array inside the object. The static functions in the
// vtable get back to their object through the owner pointer beside the interface, then move one
// position shared by read, write and seek. Contents grow when a write ends past the old size, up
// to the capacity. The vectors taken by the constructor and returned by bytes() do use the heap,
// so both belong outside a watched call.
class FixedStream {
  public:
    static constexpr int64 capacity = 64;

    explicit FixedStream(const std::vector<uint8_t>& bytes = {}) {
        iface_.vtbl = &vtbl;
        size_ = static_cast<int64>(bytes.size() < capacity ? bytes.size() : capacity);
        memcpy(bytes_, bytes.data(), static_cast<size_t>(size_));
    }
    // A copy's interface would still name the original as owner, so its calls would change the
    // wrong object.
    FixedStream(const FixedStream&) = delete;
    FixedStream& operator=(const FixedStream&) = delete;

    IBStream* iface() { return &iface_; }
    // tell answers this instead of the position, as a stream that misreports
    // its length would.
    void reportLength(int64 length) { toldLength_ = length; }

    std::vector<uint8_t> bytes() const { return {bytes_, bytes_ + size_}; }
    int writeCalls() const { return writeCalls_; }

  private:
    struct Iface : IBStream {
        FixedStream* owner;
    };
    // Valid only for a pointer that came from iface(), since the cast relies on the Iface around
    // it.
    static FixedStream* self(IBStream* s) { return static_cast<Iface*>(s)->owner; }

    static tresult queryInterface(IBStream*, const TUID, void** obj) {
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is fixed: releasing frees nothing, and the stream must outlive its users.
    static uint32 addRef(IBStream*) { return 1; }
    static uint32 release(IBStream*) { return 1; }

    static tresult read(IBStream* s, void* buffer, int32 numBytes, int32* numBytesRead) {
        FixedStream* me = self(s);
        int64 n = me->size_ - me->position_;
        if (n > numBytes) {
            n = numBytes;
        }
        // Seek may leave the position past the contents. With size 8 and position 20, n is -12 and
        // becomes 0, so the read succeeds with no bytes.
        if (n < 0) {
            n = 0;
        }
        memcpy(buffer, me->bytes_ + me->position_, static_cast<size_t>(n));
        me->position_ += n;
        *numBytesRead = static_cast<int32>(n);
        return kResultOk;
    }

    static tresult write(IBStream* s, void* buffer, int32 numBytes, int32* numBytesWritten) {
        FixedStream* me = self(s);
        ++me->writeCalls_;
        // Room is measured to the capacity, not the size: at position 60 a write of 8 stores 4 and
        // still answers kResultOk.
        int64 n = capacity - me->position_;
        if (n > numBytes) {
            n = numBytes;
        }
        memcpy(me->bytes_ + me->position_, buffer, static_cast<size_t>(n));
        me->position_ += n;
        if (me->position_ > me->size_) {
            me->size_ = me->position_;
        }
        *numBytesWritten = static_cast<int32>(n);
        return kResultOk;
    }

    static tresult seek(IBStream* s, int64 pos, int32 mode, int64* result) {
        FixedStream* me = self(s);
        int64 base = mode == kIBSeekEnd ? me->size_ : mode == kIBSeekCur ? me->position_ : 0;
        // The capacity itself is a valid position, where reads and writes move nothing.
        if (base + pos < 0 || base + pos > capacity) {
            return kInvalidArgument;
        }
        me->position_ = base + pos;
        if (result) {
            *result = me->position_;
        }
        return kResultOk;
    }

    static tresult tell(IBStream* s, int64* pos) {
        FixedStream* me = self(s);
        *pos = me->toldLength_ >= 0 ? me->toldLength_ : me->position_;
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
    uint8_t bytes_[capacity] = {};
    int64 size_ = 0;
    int64 position_ = 0;
    // Negative means tell answers the real position.
    int64 toldLength_ = -1;
    int writeCalls_ = 0;
};
