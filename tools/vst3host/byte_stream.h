// SPDX-License-Identifier: MIT
// A host-side IBStream over bytes in memory: where a processor's getState
// writes and setState and the controller's setComponentState read. Our tools
// use it as it is; tests switch its faults on one by one (each stays on for
// the rest of the stream's life) and read the log of every call the plug-in
// made, to check their order.
#pragma once

#include <stdint.h>

#include <array>
#include <optional>
#include <vector>

#include "vst3_abi.h"

class ByteStream {
  public:
    enum class Op { QueryInterface, AddRef, Release, Read, Write, Seek, Tell };
    struct Call {
        Op op;
        int64 value; // Read, Write: bytes asked; Seek: pos; else 0
        int32 mode;  // Seek: mode; else 0
        bool operator==(const Call&) const = default;
    };

    explicit ByteStream(std::vector<uint8_t> bytes = {}, int64 position = 0);
    // The interface record points back to this object.
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    IBStream* iface() { return &iface_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    int64 position() const { return position_; }
    void setPosition(int64 position) { position_ = position; }
    void rewind() { position_ = 0; }
    // Back to an empty stream at 0 with no calls counted or logged; the
    // faults stay on and the storage is kept.
    void clear();

    // Faults.
    void failSeek(int32 mode) { failingSeekModes_.push_back(mode); } // answers kResultFalse
    void failTell() { failTell_ = true; }                            // answers kResultFalse
    void reportTell(int64 position) { toldPosition_ = position; }    // instead of the position
    void capReads(int32 maxBytes) { readCap_ = maxBytes; }           // deliver at most this much
    void reportWritten(int32 count) { writtenCount_ = count; } // stores all, reports this count
    // Every read reports all it asked for and touches neither buffer nor
    // position: with reportTell, a stream far larger than memory.
    void claimFullReads() { claimFullReads_ = true; }
    // From here on the stream never allocates, so that the only heap calls
    // inside a watched call are the plug-in's own: its bytes are reserved up
    // to `capacity`, writes stop short there and seeks past it fail. Calls
    // are still counted but no longer logged.
    void limitSize(int64 capacity);

    // Every call so far, in order (until limitSize).
    const std::vector<Call>& calls() const { return calls_; }
    size_t count(Op op) const { return counts_[static_cast<size_t>(op)]; }

  private:
    struct Iface : IBStream {
        ByteStream* owner;
    };
    static ByteStream* self(IBStream* stream) { return static_cast<Iface*>(stream)->owner; }
    void log(Op op, int64 value = 0, int32 mode = 0);
    int64 size() const { return static_cast<int64>(bytes_.size()); }

    static tresult queryInterface(IBStream* stream, const TUID iid, void** obj);
    static uint32 addRef(IBStream* stream);
    static uint32 release(IBStream* stream);
    static tresult read(IBStream* stream, void* buffer, int32 numBytes, int32* numBytesRead);
    static tresult write(IBStream* stream, void* buffer, int32 numBytes, int32* numBytesWritten);
    static tresult seek(IBStream* stream, int64 pos, int32 mode, int64* result);
    static tresult tell(IBStream* stream, int64* pos);
    static const IBStreamVtbl vtbl;

    Iface iface_;
    std::vector<uint8_t> bytes_;
    int64 position_;
    std::vector<int32> failingSeekModes_;
    bool failTell_ = false;
    bool claimFullReads_ = false;
    std::optional<int64> toldPosition_;
    std::optional<int32> readCap_;
    std::optional<int32> writtenCount_;
    std::optional<int64> capacity_;
    std::vector<Call> calls_;
    std::array<size_t, 7> counts_{};
};
