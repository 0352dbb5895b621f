// SPDX-License-Identifier: MIT
#include "audio_file.h"

#include <math.h>
#include <string.h>

#include <filesystem>
#include <mutex>
#include <system_error>

#include "non_finite.h"
#include "output_format.h"

namespace fs = std::filesystem;

namespace {

constexpr double mp3LowestLevel = 0.9999;

// libsndfile keeps the error of a failed open in globals: one open at a time
// on all workers, each with its own text.
std::mutex sndfileOpenLock;

// What the audio in a file is, as far as its reader can tell: its container
// and samples, not the byte order the writer chose.
int formatKind(int format) {
    return format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK);
}

} // namespace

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
    // A pipe, a terminal or a device reads once and may wait for ever; an
    // input is read twice, for its length and for the render.
    if (!fs::is_regular_file(path, code)) {
        error = "cannot read " + path +
                ": it is not a regular file (a pipe, terminal or device); save it to a file first";
        return false;
    }
    info_ = SF_INFO{};
    std::lock_guard<std::mutex> lock(sndfileOpenLock);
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
                           int fileRate, double quality, std::string& error) {
    discard();
    if (fileRate != rate) {
        resampler_ = std::make_unique<Resampler>();
        if (!resampler_->open(channels, rate, fileRate, error)) {
            error = "cannot write " + path + ": " + error;
            resampler_.reset();
            return false;
        }
    }
    if (!target_.open(path, error)) {
        return false;
    }
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = fileRate;
    io_ = CheckedFile{target_.descriptor(), 0, {}};
    {
        // A failed open leaves its text in libsndfile's globals.
        std::lock_guard<std::mutex> lock(sndfileOpenLock);
        file_ = sf_open_virtual(checkedFileCalls(), SFM_WRITE, &info, &io_);
        if (!file_) {
            error = "cannot write " + path + ": " + sf_strerror(nullptr);
        }
    }
    if (!file_) {
        target_.discard();
        return false;
    }
    format_ = format;
    fileRate_ = fileRate;
    framesWritten_ = 0;
    // libsndfile's compression level runs the other way: 0 keeps the most.
    double level = 1.0 - quality;
    // Its MP3 encoder hands 10 * level to LAME, whose lowest quality is 9.999,
    // and refuses anything above that although LAME then uses its lowest.
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG && level > mp3LowestLevel) {
        level = mp3LowestLevel;
    }
    if (quality >= 0 &&
        sf_command(file_, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level) != SF_TRUE) {
        error = "cannot write " + path + ": its format takes no --quality";
        discard();
        return false;
    }
    path_ = path;
    channels_ = channels;
    clips_ = clipsSamples(format);
    const int sampleFormat = format & SF_FORMAT_SUBMASK;
    holdsNonFinite_ = sampleFormat == SF_FORMAT_FLOAT || sampleFormat == SF_FORMAT_DOUBLE;
    clipped_ = 0;
    silenced_ = 0;
    // Without clipping, overs in an integer format wrap around to the
    // opposite sign: loud clicks instead of flat tops.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, clips_ ? SF_TRUE : SF_FALSE);
    return true;
}

bool AudioFileWriter::write(float* interleaved, int64_t count, std::string& error) {
    // Only formats that cannot hold non-finite samples clip (integer ones):
    // both in one pass over the samples.
    if (!holdsNonFinite_) {
        int64_t overs = 0;
        silenced_ += silenceNonFinite(interleaved, count * channels_, overs);
        clipped_ += clips_ ? overs : 0;
    }
    if (!resampler_) {
        return writeFrames(interleaved, count, error);
    }
    if (!resampler_->process(interleaved, count, resampled_, error)) {
        error = "cannot write " + path_ + ": " + error;
        return false;
    }
    return writeFrames(resampled_.data(), static_cast<int64_t>(resampled_.size()) / channels_,
                       error);
}

bool AudioFileWriter::writeFrames(const float* interleaved, int64_t count, std::string& error) {
    if (count > 0 && sf_writef_float(file_, interleaved, count) != count) {
        error = failure(sf_error(file_));
        return false;
    }
    framesWritten_ += count;
    return true;
}

std::string AudioFileWriter::failure(int libraryError) const {
    if (io_.firstError != 0) {
        return "cannot write " + path_ + ": " + strerror(io_.firstError);
    }
    // A codec's own code, which libsndfile has no text for (and prints a
    // complaint about on stdout when asked).
    if (libraryError < 0) {
        return "cannot write " + path_ + ": the encoder could not finish the file";
    }
    return "cannot write " + path_ + ": " + sf_error_number(libraryError);
}

bool AudioFileWriter::readBack(std::string& error) const {
    SF_INFO info{};
    SNDFILE* file = nullptr;
    {
        std::lock_guard<std::mutex> lock(sndfileOpenLock);
        file = sf_open(target_.temporaryPath().c_str(), SFM_READ, &info);
    }
    if (!file) {
        error = "cannot write " + path_ + ": what was written cannot be read back";
        return false;
    }
    sf_close(file);
    if (formatKind(info.format) != formatKind(format_) || info.channels != channels_ ||
        info.samplerate != fileRate_ || info.frames != framesWritten_) {
        error = "cannot write " + path_ + ": what was written reads back as " +
                std::to_string(info.frames) + " frames of " + std::to_string(info.channels) +
                " channels at " + std::to_string(info.samplerate) + " Hz, not the " +
                std::to_string(framesWritten_) + " frames of " + std::to_string(channels_) +
                " at " + std::to_string(fileRate_) + " Hz rendered";
        return false;
    }
    return true;
}

bool AudioFileWriter::commit(std::string& error) {
    if (resampler_) {
        if (!resampler_->finish(resampled_, error)) {
            error = "cannot write " + path_ + ": " + error;
            discard();
            return false;
        }
        if (!writeFrames(resampled_.data(), static_cast<int64_t>(resampled_.size()) / channels_,
                         error)) {
            discard();
            return false;
        }
    }
    int status = sf_close(file_);
    file_ = nullptr;
    flushCheckedFile(io_);
    if (status != 0 || io_.firstError != 0) {
        error = failure(status);
        target_.discard();
        return false;
    }
    // Closed and read back before it replaces anything.
    if (!target_.close(error) || !readBack(error)) {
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
    resampler_.reset();
    target_.discard();
}
