// SPDX-License-Identifier: MIT
// Audio files through libsndfile: a source of interleaved float frames, a
// reader of every format libsndfile reads, and a writer that leaves either
// the finished file or nothing.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include <sndfile.h>

#include "atomic_file.h"
#include "checked_io.h"
#include "resampler.h"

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

    // Audio at `rate` into a file at `fileRate`, resampled when they differ.
    // `quality` from 0 (smallest file) to 1 (best sound) for a lossy format;
    // below 0: the codec's default.
    bool open(const std::string& path, int format, int channels, int rate, int fileRate,
              double quality, std::string& error);
    // Non-finite samples become silence, in place, in every format but
    // float: no integer sample or encoder takes them.
    bool write(float* interleaved, int64_t count, std::string& error);
    // Finishes the file, checks that it reads back as written (format,
    // channels, rate, frames) and only then puts it in place under its name.
    bool commit(std::string& error);
    void discard();

    // Samples beyond full scale that an integer format had to clip.
    int64_t clippedSamples() const { return clipped_; }
    // Non-finite samples written as silence.
    int64_t silencedSamples() const { return silenced_; }

  private:
    bool writeFrames(const float* interleaved, int64_t count, std::string& error);
    // The error text for a failure that libsndfile reports as `libraryError`.
    std::string failure(int libraryError) const;
    // Whether the closed temporary file reads back as what was written.
    bool readBack(std::string& error) const;

    SNDFILE* file_ = nullptr;
    CheckedFile io_;
    int format_ = 0;
    int fileRate_ = 0;
    int64_t framesWritten_ = 0;
    std::unique_ptr<Resampler> resampler_; // null: the file takes the audio's rate
    std::vector<float> resampled_;
    AtomicFile target_;
    std::string path_;
    int channels_ = 0;
    bool clips_ = false;
    bool holdsNonFinite_ = false;
    int64_t clipped_ = 0;
    int64_t silenced_ = 0;
};
