// SPDX-License-Identifier: MIT
#include "resampler.h"

#include <math.h>

#include <soxr.h>

Resampler::~Resampler() {
    if (soxr_) {
        soxr_delete(soxr_);
    }
}

bool Resampler::open(int channels, double inputRate, double outputRate, std::string& error) {
    soxr_error_t failure = nullptr;
    // Very high quality: the shelf's output is kept far below audibility,
    // the filter's cost is small next to the encoder's.
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    soxr_ = soxr_create(inputRate, outputRate, static_cast<unsigned>(channels), &failure, nullptr,
                        &quality, nullptr);
    if (!soxr_) {
        error = std::string("cannot resample: ") + (failure ? failure : "no resampler");
        return false;
    }
    channels_ = channels;
    ratio_ = outputRate / inputRate;
    return true;
}

bool Resampler::run(const float* interleaved, int64_t frames, std::vector<float>& out,
                    std::string& error) {
    // Room for every frame this input can complete, and some of the delay;
    // more rounds only if that was not enough.
    const auto room = static_cast<size_t>(ceil(static_cast<double>(frames) * ratio_)) + 1024;
    const auto width = static_cast<size_t>(channels_);
    out.clear();
    size_t taken = 0;
    for (;;) {
        const size_t have = out.size();
        out.resize(have + (room * width));
        size_t consumed = 0;
        size_t written = 0;
        const float* from = interleaved ? interleaved + (taken * width) : nullptr;
        soxr_error_t failure = soxr_process(soxr_, from, static_cast<size_t>(frames) - taken,
                                            &consumed, out.data() + have, room, &written);
        if (failure) {
            error = std::string("cannot resample: ") + failure;
            return false;
        }
        out.resize(have + (written * width));
        taken += consumed;
        if (taken >= static_cast<size_t>(frames) && written < room) {
            return true;
        }
    }
}

bool Resampler::process(const float* interleaved, int64_t frames, std::vector<float>& out,
                        std::string& error) {
    return run(interleaved, frames, out, error);
}

bool Resampler::finish(std::vector<float>& out, std::string& error) {
    // No input: the end of the stream, which releases what the filter holds;
    // repeated until nothing more comes.
    std::vector<float> piece;
    out.clear();
    do {
        if (!run(nullptr, 0, piece, error)) {
            return false;
        }
        out.insert(out.end(), piece.begin(), piece.end());
    } while (!piece.empty());
    return true;
}
