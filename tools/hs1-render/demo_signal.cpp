// SPDX-License-Identifier: MIT
#include "demo_signal.h"

#include <math.h>

namespace {

constexpr double seconds = 6.0;
constexpr double pi = 3.14159265358979323846;
// A3, C#4, E4 and an E6 overtone, with their levels.
constexpr double chordHz[] = {220.0, 277.18, 329.63, 1318.51};
constexpr double chordLevel[] = {0.12, 0.10, 0.10, 0.04};
constexpr double burstEverySeconds = 0.75;
constexpr double burstSeconds = 0.12;
// Together with the chord levels, which add up to 0.36, the peak stays within 0.54, clear of full
// scale.
constexpr double burstLevel = 0.18;
constexpr double fadeSeconds = 0.02;

// Rises over the first and falls over the last `fade` seconds of `length`.
double fade(double t, double length, double fadeLength) {
    // Zero outside the length is also what silences the rest of each 0.75 s period once its 0.12 s
    // burst is over.
    if (t < 0 || t > length) {
        return 0;
    }
    // The distance to the nearer end drives both slopes. Halfway through a fade the gain is sin(pi
    // / 4), about 0.71.
    double edge = fmin(t, length - t);
    return edge >= fadeLength ? 1.0 : sin(0.5 * pi * edge / fadeLength);
}

} // namespace

DemoSignal::DemoSignal(int rate)
    : rate_(rate), frames_(static_cast<int64_t>(llround(seconds * rate))) {}

// A fixed-seed xorshift generator: the same demo every run.
float DemoSignal::noise() {
    // Each shift-and-xor step is reversible, so the state, nonzero from its seed, never reaches
    // zero, where it would stay.
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 17;
    noiseState_ ^= noiseState_ << 5;
    // Scales the 32-bit state to the range -1 to 1.
    return static_cast<float>(noiseState_) / 2147483648.0f - 1.0f;
}

int64_t DemoSignal::read(float* interleaved, int64_t count) {
    // Cut to the frames that remain, so a read at the end returns 0.
    int64_t n = count < frames_ - position_ ? count : frames_ - position_;
    for (int64_t i = 0; i < n; ++i, ++position_) {
        double t = static_cast<double>(position_) / rate_;
        double chord = 0;
        for (size_t k = 0; k < sizeof chordHz / sizeof chordHz[0]; ++k) {
            chord += chordLevel[k] * sin(2 * pi * chordHz[k] * t);
        }
        chord *= fade(t, seconds, 0.25);
        // At 0.8 s this is burst 1, 0.05 s into it; odd bursts go to the right channel.
        auto burst = static_cast<int64_t>(t / burstEverySeconds);
        double inBurst = t - static_cast<double>(burst) * burstEverySeconds;
        // noise() advances on every frame, in the gaps too, so the samples don't depend on how the
        // reads are divided.
        double hiss = burstLevel * fade(inBurst, burstSeconds, fadeSeconds) * noise();
        bool left = burst % 2 == 0;
        interleaved[2 * i] = static_cast<float>(chord + (left ? hiss : 0));
        interleaved[2 * i + 1] = static_cast<float>(chord + (left ? 0 : hiss));
    }
    return n;
}
