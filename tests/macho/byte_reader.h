// SPDX-License-Identifier: MIT
// Reads the variable-length numbers and strings of Mach-O's opcode streams
// and export trie, never past the end it was given. An overrun reads zeros
// and leaves ok() false.
#pragma once

#include <stddef.h>
#include <stdint.h>

class ByteReader {
  public:
    ByteReader(const uint8_t* begin, const uint8_t* end) : begin_(begin), at_(begin), end_(end) {}

    bool atEnd() const { return at_ >= end_; }
    bool ok() const { return ok_; }
    size_t offset() const { return static_cast<size_t>(at_ - begin_); }

    // Moves to an offset from the start; false past the end.
    bool seek(uint64_t offset) {
        if (offset > static_cast<uint64_t>(end_ - begin_)) {
            ok_ = false;
            return false;
        }
        at_ = begin_ + offset;
        return true;
    }
    bool skip(uint64_t count) { return seek(offset() + count); }

    uint8_t byte() {
        if (at_ >= end_) {
            ok_ = false;
            return 0;
        }
        return *at_++;
    }

    uint64_t uleb() {
        uint64_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            uint8_t b = byte();
            if (shift < 64) {
                value |= static_cast<uint64_t>(b & 0x7F) << shift;
            }
            if (!ok_ || !(b & 0x80)) {
                return value;
            }
        }
    }

    int64_t sleb() {
        uint64_t value = 0;
        unsigned shift = 0;
        uint8_t b = 0;
        do {
            b = byte();
            if (shift < 64) {
                value |= static_cast<uint64_t>(b & 0x7F) << shift;
            }
            shift += 7;
        } while (ok_ && (b & 0x80));
        if (shift < 64 && (b & 0x40)) {
            value |= ~uint64_t{0} << shift; // sign-extend
        }
        return static_cast<int64_t>(value);
    }

    // A zero-terminated string inside the range; null when it has no end.
    const char* cstring() {
        const uint8_t* start = at_;
        while (at_ < end_ && *at_ != 0) {
            ++at_;
        }
        if (at_ >= end_) {
            ok_ = false;
            return nullptr;
        }
        ++at_;
        return reinterpret_cast<const char*>(start);
    }

  private:
    const uint8_t* begin_;
    const uint8_t* at_;
    const uint8_t* end_;
    bool ok_ = true;
};
