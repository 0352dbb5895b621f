// SPDX-License-Identifier: MIT
// The demo signal's samples, free of any file library, so that every
// program that plays the demo (hs1-render, the web page's module) makes the
// same ones: six seconds of stereo, a sustained A major chord with a bright
// overtone, and short noise bursts that alternate between the channels.
#pragma once

#include <stdint.h>

// The noise generator's state before the first frame.
inline constexpr uint32_t demoNoiseSeed = 0x9E3779B9u;

int64_t demoFrameCount(int rate);

// Frames [position, position + count) at `rate`, interleaved left and right.
// `noiseState` carries the noise from one call to the next: frames asked for
// in order, from demoNoiseSeed on, are the demo.
void demoFrames(int rate, int64_t position, int64_t count, uint32_t* noiseState,
                float* interleaved);
