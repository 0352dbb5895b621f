// SPDX-License-Identifier: MIT
// Minimal RIFF/WAVE reading and writing for the host tests: 32-bit float
// samples (format 3, or extensible with the float sub-format), any channel
// count. Reading skips every chunk other than "fmt " and "data".
#pragma once

#include <string>
#include <vector>

struct WavFile {
    unsigned channels = 0;
    unsigned rate = 0;
    std::vector<float> samples; // interleaved

    size_t frames() const { return channels ? samples.size() / channels : 0; }
    std::vector<float> channel(unsigned index) const;
};

// False with a reason in error when the file is missing, malformed or not
// 32-bit float.
bool readWav(const std::string& path, WavFile& wav, std::string& error);
bool writeWav(const std::string& path, const WavFile& wav, std::string& error);
