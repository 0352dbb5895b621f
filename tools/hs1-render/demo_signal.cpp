// SPDX-License-Identifier: MIT
#include "demo_signal.h"

// Reads run forward only, each continuing the position and noise state, and return 0 once every
// frame is delivered.
DemoSignal::DemoSignal(int rate) : rate_(rate), frames_(demoFrameCount(rate)) {}

int64_t DemoSignal::read(float* interleaved, int64_t count) {
    int64_t n = count < frames_ - position_ ? count : frames_ - position_;
    demoFrames(rate_, position_, n, &noiseState_, interleaved);
    position_ += n;
    return n;
}
