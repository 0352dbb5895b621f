// SPDX-License-Identifier: MIT
// Sample-rate conversion of interleaved float frames through libsoxr, for an
// output format that holds no audio at the input's rate.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

class Resampler {
  public:
    Resampler() = default;
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;
    ~Resampler();

    bool open(int channels, double inputRate, double outputRate, std::string& error);
    // The frames that `frames` more input frames complete, into `out`.
    bool process(const float* interleaved, int64_t frames, std::vector<float>& out,
                 std::string& error);
    // The frames still inside the filter, after the last input.
    bool finish(std::vector<float>& out, std::string& error);

  private:
    bool run(const float* interleaved, int64_t frames, std::vector<float>& out, std::string& error);

    struct soxr* soxr_ = nullptr;
    int channels_ = 0;
    double ratio_ = 1;
};
