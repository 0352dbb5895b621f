// SPDX-License-Identifier: MIT
// Samples that are no number or an infinity: where they come into a render,
// and how they are kept out of the files that cannot hold them.
#pragma once

#include <stdint.h>

struct NonFiniteTally {
    int64_t count = 0;
    int64_t firstFrame = -1; // -1: none yet
    int firstChannel = 0;

    // Counts the non-finite samples of `frames` interleaved frames, the first
    // of which is frame `offset` of the file.
    void add(const float* interleaved, int64_t frames, int channels, int64_t offset);
};

// Replaces every non-finite sample with silence; returns how many there were.
int64_t silenceNonFinite(float* samples, int64_t count);
