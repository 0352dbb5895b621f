// SPDX-License-Identifier: MIT
// The built-in demo input (demo_frames.h) as a source of hs1-render.
#pragma once

#include "audio_file.h"
#include "demo_frames.h"

class DemoSignal : public AudioSource {
  public:
    explicit DemoSignal(int rate);

    int channels() const override { return 2; }
    int rate() const override { return rate_; }
    int64_t frames() const override { return frames_; }
    // Treated as 24-bit PCM WAV for the output format.
    int format() const override { return SF_FORMAT_WAV | SF_FORMAT_PCM_24; }
    int64_t read(float* interleaved, int64_t count) override;

  private:
    int rate_;
    int64_t frames_;
    int64_t position_ = 0;
    uint32_t noiseState_ = demoNoiseSeed;
};
