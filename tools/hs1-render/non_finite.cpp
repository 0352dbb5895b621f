// SPDX-License-Identifier: MIT
#include "non_finite.h"

#include <algorithm>
#include <bit>

namespace {

// The checks work on the bits, without a branch and with 32-bit counts, so
// that the compiler takes several samples at once: a magnitude with every
// exponent bit set is an infinity or a NaN.
constexpr int32_t magnitudeBits = 0x7fffffff;
constexpr int32_t infinityBits = 0x7f800000;
constexpr int32_t fullScaleBits = 0x3f800000; // 1.0f
// Samples counted in 32 bits at a time.
constexpr int64_t span = int64_t{1} << 30;

inline int32_t magnitudeOf(float sample) {
    return std::bit_cast<int32_t>(sample) & magnitudeBits;
}

int64_t countNonFinite(const float* samples, int64_t count) {
    int64_t found = 0;
    for (int64_t start = 0; start < count; start += span) {
        const int64_t end = std::min(count, start + span);
        int32_t some = 0;
        for (int64_t i = start; i < end; ++i) {
            some += static_cast<int32_t>(magnitudeOf(samples[i]) >= infinityBits);
        }
        found += some;
    }
    return found;
}

int64_t firstNonFinite(const float* samples, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        if (magnitudeOf(samples[i]) >= infinityBits) {
            return i;
        }
    }
    return -1;
}

} // namespace

// Only a chunk with something in it is searched again for the first.
void NonFiniteTally::addChannel(const float* samples, int64_t frames, int channel, int64_t offset) {
    const int64_t found = countNonFinite(samples, frames);
    if (found > 0) {
        add(NonFiniteTally{found, offset + firstNonFinite(samples, frames), channel});
    }
}

void NonFiniteTally::add(const NonFiniteTally& other) {
    count += other.count;
    if (other.firstFrame >= 0 &&
        (firstFrame < 0 || other.firstFrame < firstFrame ||
         (other.firstFrame == firstFrame && other.firstChannel < firstChannel))) {
        firstFrame = other.firstFrame;
        firstChannel = other.firstChannel;
    }
}

// Every sample is stored again, the silenced ones as +0: a store on a
// condition would keep the compiler from taking several at once.
int64_t silenceNonFinite(float* samples, int64_t count, int64_t& overs) {
    int64_t silenced = 0;
    for (int64_t start = 0; start < count; start += span) {
        const int64_t end = std::min(count, start + span);
        int32_t someSilenced = 0;
        int32_t someOver = 0;
        for (int64_t i = start; i < end; ++i) {
            const int32_t bits = std::bit_cast<int32_t>(samples[i]);
            const int32_t silence = static_cast<int32_t>((bits & magnitudeBits) >= infinityBits);
            const int32_t kept = bits & (silence - 1);
            samples[i] = std::bit_cast<float>(kept);
            someSilenced += silence;
            someOver += static_cast<int32_t>((kept & magnitudeBits) > fullScaleBits);
        }
        silenced += someSilenced;
        overs += someOver;
    }
    return silenced;
}
