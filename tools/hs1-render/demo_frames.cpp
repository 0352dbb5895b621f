// SPDX-License-Identifier: MIT
#include "demo_frames.h"

#include <math.h>
#include <stddef.h>

namespace {

// Computes the demo from the frame position: a chord faded at both ends, plus a short noise burst
// opening each 0.75 second slot. The chord depends on position alone, but the noise comes from the
// caller's state, so frames must be asked for in order and without gaps to repeat exactly.
constexpr double seconds = 6.0;
constexpr double pi = 3.14159265358979323846;
// A3, C#4, E4 and an E6 overtone, with their levels.
constexpr double chordHz[] = {220.0, 277.18, 329.63, 1318.51};
constexpr double chordLevel[] = {0.12, 0.10, 0.10, 0.04};
constexpr double burstEverySeconds = 0.75;
constexpr double burstSeconds = 0.12;
constexpr double burstLevel = 0.18;
constexpr double fadeSeconds = 0.02;

// Rises over the first and falls over the last `fade` seconds of `length`.
double fade(double t, double length, double fadeLength) {
    if (t < 0 || t > length) {
        return 0;
    }
    double edge = fmin(t, length - t);
    // A quarter sine: halfway up, with edge 0.01 and fadeLength 0.02, it gives sin(pi / 4), about
    // 0.71.
    return edge >= fadeLength ? 1.0 : sin(0.5 * pi * edge / fadeLength);
}

// A fixed-seed xorshift generator: the same demo every run.
float noise(uint32_t* state) {
    *state ^= *state << 13;
    *state ^= *state >> 17;
    *state ^= *state << 5;
    return static_cast<float>(*state) / 2147483648.0f - 1.0f;
}

} // namespace

int64_t demoFrameCount(int rate) {
    return static_cast<int64_t>(llround(seconds * rate));
}

void demoFrames(int rate, int64_t position, int64_t count, uint32_t* noiseState,
                float* interleaved) {
    for (int64_t i = 0; i < count; ++i, ++position) {
        double t = static_cast<double>(position) / rate;
        double chord = 0;
        for (size_t k = 0; k < sizeof chordHz / sizeof chordHz[0]; ++k) {
            chord += chordLevel[k] * sin(2 * pi * chordHz[k] * t);
        }
        chord *= fade(t, seconds, 0.25);
        // At t = 0.8 this is burst 1, 0.05 seconds in: full level, on the right.
        auto burst = static_cast<int64_t>(t / burstEverySeconds);
        double inBurst = t - static_cast<double>(burst) * burstEverySeconds;
        // Noise is drawn even where the fade is 0, so the state moves one step per frame however
        // the calls are split.
        double hiss = burstLevel * fade(inBurst, burstSeconds, fadeSeconds) * noise(noiseState);
        bool left = burst % 2 == 0;
        interleaved[2 * i] = static_cast<float>(chord + (left ? hiss : 0));
        interleaved[2 * i + 1] = static_cast<float>(chord + (left ? 0 : hiss));
    }
}
