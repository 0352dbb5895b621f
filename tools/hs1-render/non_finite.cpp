// SPDX-License-Identifier: MIT
#include "non_finite.h"

#include <math.h>

void NonFiniteTally::add(const float* interleaved, int64_t frames, int channels, int64_t offset) {
    const int64_t samples = frames * channels;
    // Counted without a branch, so the common clean chunk stays a quick sum;
    // only a chunk with something in it is searched again for the first.
    int64_t found = 0;
    for (int64_t i = 0; i < samples; ++i) {
        found += static_cast<int64_t>(!isfinite(interleaved[i]));
    }
    if (found > 0 && firstFrame < 0) {
        for (int64_t i = 0; i < samples; ++i) {
            if (!isfinite(interleaved[i])) {
                firstFrame = offset + (i / channels);
                firstChannel = static_cast<int>(i % channels);
                break;
            }
        }
    }
    count += found;
}

int64_t silenceNonFinite(float* samples, int64_t count) {
    int64_t silenced = 0;
    for (int64_t i = 0; i < count; ++i) {
        if (!isfinite(samples[i])) {
            samples[i] = 0.0f;
            ++silenced;
        }
    }
    return silenced;
}
