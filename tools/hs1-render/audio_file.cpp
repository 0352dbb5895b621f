// SPDX-License-Identifier: MIT
#include "audio_file.h"

#include <math.h>

#include <filesystem>
#include <system_error>

#include "output_format.h"

namespace fs = std::filesystem;

AudioFileReader::~AudioFileReader() {
    if (file_) {
        sf_close(file_);
    }
}

bool AudioFileReader::open(const std::string& path, std::string& error) {
    std::error_code code;
    if (!fs::exists(path, code)) {
        error = "no such file: " + path;
        return false;
    }
    if (fs::is_directory(path, code)) {
        error = path + " is a directory, not an audio file";
        return false;
    }
    info_ = SF_INFO{};
    file_ = sf_open(path.c_str(), SFM_READ, &info_);
    if (!file_) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    return true;
}

int64_t AudioFileReader::read(float* interleaved, int64_t count) {
    sf_count_t got = sf_readf_float(file_, interleaved, count);
    return got > 0 ? got : 0;
}

bool AudioFileWriter::open(const std::string& path, int format, int channels, int rate,
                           double quality, std::string& error) {
    discard();
    if (!target_.open(path, error)) {
        return false;
    }
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    file_ = sf_open_fd(target_.descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (!file_) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        target_.discard();
        return false;
    }
    // libsndfile's compression level runs the other way: 0 keeps the most.
    double level = 1.0 - quality;
    if (quality >= 0 &&
        sf_command(file_, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level) != SF_TRUE) {
        error = "cannot write " + path + ": its format takes no --quality";
        discard();
        return false;
    }
    path_ = path;
    channels_ = channels;
    clips_ = clipsSamples(format);
    clipped_ = 0;
    // Without clipping, overs in an integer format wrap around to the
    // opposite sign: loud clicks instead of flat tops.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, clips_ ? SF_TRUE : SF_FALSE);
    return true;
}

bool AudioFileWriter::write(const float* interleaved, int64_t count, std::string& error) {
    if (clips_) {
        // Branch-free, so that the compiler can count several samples at once.
        int64_t samples = count * channels_;
        int64_t overs = 0;
        for (int64_t i = 0; i < samples; ++i) {
            overs += static_cast<int64_t>(fabsf(interleaved[i]) > 1.0f);
        }
        clipped_ += overs;
    }
    if (sf_writef_float(file_, interleaved, count) != count) {
        error = "cannot write " + path_ + ": " + sf_strerror(file_);
        return false;
    }
    return true;
}

bool AudioFileWriter::commit(std::string& error) {
    int status = sf_close(file_);
    file_ = nullptr;
    if (status != 0) {
        error = "cannot write " + path_ + ": " + sf_error_number(status);
        target_.discard();
        return false;
    }
    return target_.commit(error);
}

void AudioFileWriter::discard() {
    if (file_) {
        sf_close(file_);
        file_ = nullptr;
    }
    target_.discard();
}
