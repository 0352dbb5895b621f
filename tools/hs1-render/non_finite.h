// SPDX-License-Identifier: MIT
// Samples that are no number or an infinity: where they come into a render,
// and how they are kept out of the files that cannot hold them.
#pragma once

#include <stdint.h>

struct NonFiniteTally {
    int64_t count = 0;
    int64_t firstFrame = -1; // -1: none yet
    int firstChannel = 0;

    // Counts the non-finite samples among `frames` samples of one channel, the
    // first of which is at frame `offset` of the file.
    void addChannel(const float* samples, int64_t frames, int channel, int64_t offset);
    // Another tally's samples, of other frames or channels of the same file:
    // the first is the one at the earliest frame, of the lowest channel there.
    void add(const NonFiniteTally& other);
};

// Replaces every non-finite sample with silence (+0) and returns how many
// there were; adds to `overs` the samples then beyond full scale (a magnitude
// above 1), which an integer format clips.
int64_t silenceNonFinite(float* samples, int64_t count, int64_t& overs);
