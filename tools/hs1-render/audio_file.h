// SPDX-License-Identifier: MIT
// Audio files through libsndfile: a source of interleaved float frames, a
// reader of every format libsndfile reads, and a writer that leaves either
// the finished file or nothing.
#pragma once

#include <stdint.h>

#include <string>

#include <sndfile.h>

#include "atomic_file.h"

class AudioSource {
  public:
    virtual ~AudioSource() = default;
    virtual int channels() const = 0;
    virtual int rate() const = 0;
    virtual int64_t frames() const = 0;
    // libsndfile's format code (container | sample format) the audio has.
    virtual int format() const = 0;
    // Reads up to `count` frames; returns how many, 0 at the end.
    virtual int64_t read(float* interleaved, int64_t count) = 0;
};

class AudioFileReader : public AudioSource {
  public:
    AudioFileReader() = default;
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;
    ~AudioFileReader() override;

    // False, with `error` set, for a missing file or one that libsndfile
    // cannot read.
    bool open(const std::string& path, std::string& error);

    int channels() const override { return info_.channels; }
    int rate() const override { return info_.samplerate; }
    int64_t frames() const override { return info_.frames; }
    int format() const override { return info_.format; }
    int64_t read(float* interleaved, int64_t count) override;

  private:
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
};

class AudioFileWriter {
  public:
    AudioFileWriter() = default;
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;
    ~AudioFileWriter() { discard(); }

    // `quality` from 0 (smallest file) to 1 (best sound) for a lossy format;
    // below 0: the codec's default.
    bool open(const std::string& path, int format, int channels, int rate, double quality,
              std::string& error);
    bool write(const float* interleaved, int64_t count, std::string& error);
    // Finishes the file and puts it in place under its name.
    bool commit(std::string& error);
    void discard();

    // Samples beyond full scale that an integer format had to clip.
    int64_t clippedSamples() const { return clipped_; }

  private:
    SNDFILE* file_ = nullptr;
    AtomicFile target_;
    std::string path_;
    int channels_ = 0;
    bool clips_ = false;
    int64_t clipped_ = 0;
};
