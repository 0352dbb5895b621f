// SPDX-License-Identifier: MIT
// Test audio through libsndfile: write interleaved float frames in a chosen
// format, read a whole file back.
#pragma once

#include <math.h>
#include <stdint.h>

#include <numbers>
#include <string>
#include <vector>

#include <sndfile.h>

// Carries audio between the generator, the file writer and the file reader, so a test can make a
// signal, store it and compare what comes back. The format field holds libsndfile's combined
// container and encoding flags, passed on unchanged when writing and filled in from the file when
// reading. The helpers report failure through a bool and close every handle they managed to open.
struct Sound {
    int channels = 0;
    int rate = 0;
    int format = 0;
    std::vector<float> samples; // interleaved

    // Rounds down: five stereo samples are two frames. Without channels it gives 0 instead of
    // dividing by zero.
    size_t frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
    std::vector<float> channel(int c) const {
        std::vector<float> out;
        // Starts at the channel's first sample and steps a whole frame; channel 1 of stereo takes
        // samples 1, 3, 5. c must lie in 0 to channels - 1.
        for (size_t i = static_cast<size_t>(c); i < samples.size();
             i += static_cast<size_t>(channels)) {
            out.push_back(samples[i]);
        }
        return out;
    }
};

inline bool writeSound(const std::string& path, const Sound& sound) {
    SF_INFO info{};
    info.channels = sound.channels;
    info.samplerate = sound.rate;
    info.format = sound.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    auto frames = static_cast<sf_count_t>(sound.frames());
    // Counted in frames, not samples, on both sides.
    bool ok = sf_writef_float(file, sound.samples.data(), frames) == frames;
    // Closing comes first in the condition so that a short write can't skip it; its result counts
    // too, as closing may still write data.
    return sf_close(file) == 0 && ok;
}

inline bool readSound(const std::string& path, Sound& sound) {
    // libsndfile wants the format zeroed before it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        return false;
    }
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    sound.format = info.format;
    // Sized beforehand because the read fills a raw buffer; after a short read the rest stays
    // zero.
    sound.samples.assign(static_cast<size_t>(info.frames * info.channels), 0.0f);
    bool ok = sf_readf_float(file, sound.samples.data(), info.frames) == info.frames;
    sf_close(file);
    return ok;
}

// Reads 16-bit files as the integers they hold.
inline bool readShorts(const std::string& path, std::vector<int16_t>& samples) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        return false;
    }
    samples.assign(static_cast<size_t>(info.frames * info.channels), 0);
    // This call counts single samples, hence frames times channels.
    bool ok = sf_read_short(file, samples.data(), info.frames * info.channels) ==
              info.frames * info.channels;
    sf_close(file);
    return ok;
}

// Deterministic test signal: a few sines and some white noise, at about
// -12 dBFS, different for each channel.
inline Sound testSignal(int channels, int rate, double seconds, int format) {
    Sound sound{channels, rate, format, {}};
    auto frames = static_cast<size_t>(seconds * rate);
    // A fixed seed gives equal arguments equal samples.
    uint32_t noise = 12345u;
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        for (int c = 0; c < channels; ++c) {
            // Unsigned overflow wraps by definition. Stepping once per sample gives each channel
            // its own noise.
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits, 0 to 16777215, map to -1 up to just under 1, then shrink to 0.05.
            double hiss = (static_cast<double>(noise >> 8) / 8388608.0 - 1.0) * 0.05;
            // Channel 0 gets 110 and 5000 Hz, channel 1 180 and 6000 Hz. The peak is at most 0.1 +
            // 0.08 + 0.05 = 0.23, so nothing clips.
            double tone = 0.1 * sin(2 * std::numbers::pi * (110.0 + 70.0 * c) * t) +
                          0.08 * sin(2 * std::numbers::pi * (5000.0 + 1000.0 * c) * t);
            sound.samples.push_back(static_cast<float>(tone + hiss));
        }
    }
    return sound;
}
