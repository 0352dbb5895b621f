// SPDX-License-Identifier: MIT
// The demo signal for the page, made by the same code as hs1-render's demo,
// a chunk at a time into a buffer of the module's memory.
#include <stdint.h>

#include "demo_frames.h"
#include "web_filter.h"

#define HS1_WEB_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace {

struct DemoReader {
    int rate = 48000;
    int64_t position = 0;
    uint32_t noise = demoNoiseSeed;
    float frames[2 * webBlockMax];
};

DemoReader demo;

} // namespace

// Starts the demo over at `rate`; returns its length in frames.
HS1_WEB_EXPORT double hs1_demo_start(int32_t rate) {
    demo = DemoReader{};
    demo.rate = rate;
    return static_cast<double>(demoFrameCount(rate));
}

// Where hs1_demo_read puts its frames, interleaved left and right.
HS1_WEB_EXPORT float* hs1_demo_frames() {
    return demo.frames;
}

// The next frames of the demo, at most webBlockMax; returns how many.
HS1_WEB_EXPORT int32_t hs1_demo_read(int32_t count) {
    int64_t left = demoFrameCount(demo.rate) - demo.position;
    int64_t n = count < 0 ? 0 : count > webBlockMax ? webBlockMax : count;
    n = n < left ? n : left;
    demoFrames(demo.rate, demo.position, n, &demo.noise, demo.frames);
    demo.position += n;
    return static_cast<int32_t>(n);
}
