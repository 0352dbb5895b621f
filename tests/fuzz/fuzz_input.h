// SPDX-License-Identifier: MIT
// Reads a fuzzer's bytes as a sequence of small decisions. Past the end
// every read gives zeros, so any input, the empty one included, is a whole
// run.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return position_ >= size_; }
    size_t remaining() const { return empty() ? 0 : size_ - position_; }

    uint8_t byte() { return empty() ? 0 : data_[position_++]; }

    // sizeof(T) bytes as they lie, zero-filled past the end.
    template <class T> T value() {
        unsigned char bytes[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T); ++i) {
            bytes[i] = byte();
        }
        T result;
        memcpy(&result, bytes, sizeof(T));
        return result;
    }

    // A number in [0, count), from one byte.
    size_t choose(size_t count) { return byte() % count; }

    std::vector<uint8_t> bytes(size_t count) {
        std::vector<uint8_t> result;
        while (count-- > 0 && !empty()) {
            result.push_back(byte());
        }
        return result;
    }
    std::vector<uint8_t> rest() { return bytes(remaining()); }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};
