#include "audio_file.h"

#include <ctype.h>
#include <math.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool readableContainer(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64:
        case SF_FORMAT_W64:
        case SF_FORMAT_FLAC:
        case SF_FORMAT_AIFF:
            return true;
        default:
            return false;
    }
}

std::string containerName(int format) {
    SF_FORMAT_INFO info{};
    info.format = format & SF_FORMAT_TYPEMASK;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name) {
        return info.name;
    }
    return "an unknown container";
}

std::string sampleFormatName(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return "8-bit PCM";
        case SF_FORMAT_PCM_16:
            return "16-bit PCM";
        case SF_FORMAT_PCM_24:
            return "24-bit PCM";
        case SF_FORMAT_PCM_32:
            return "32-bit PCM";
        case SF_FORMAT_FLOAT:
            return "32-bit float";
        case SF_FORMAT_DOUBLE:
            return "64-bit float";
        default:
            return "its sample format";
    }
}

bool integerSamples(int format) {
    int subtype = format & SF_FORMAT_SUBMASK;
    return subtype != SF_FORMAT_FLOAT && subtype != SF_FORMAT_DOUBLE;
}

int containerForExtension(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    for (char& c : extension) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    if (extension == ".wav" || extension == ".wave") {
        return SF_FORMAT_WAV;
    }
    if (extension == ".flac") {
        return SF_FORMAT_FLAC;
    }
    if (extension == ".aif" || extension == ".aiff") {
        return SF_FORMAT_AIFF;
    }
    return 0;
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
    info_ = SF_INFO{};
    file_ = sf_open(path.c_str(), SFM_READ, &info_);
    if (!file_) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (!readableContainer(info_.format)) {
        error = path + ": unsupported format (" + containerName(info_.format) +
                "); hs1-render reads WAV, FLAC and AIFF files";
        sf_close(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

int64_t AudioFileReader::read(float* interleaved, int64_t count) {
    sf_count_t got = sf_readf_float(file_, interleaved, count);
    return got > 0 ? got : 0;
}

bool AudioFileWriter::open(const std::string& path, int format, int channels, int rate,
                           std::string& error) {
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
    path_ = path;
    channels_ = channels;
    clips_ = integerSamples(format);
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

bool chooseOutputFormat(const std::string& path, int inputFormat, bool floatSamples, int channels,
                        int rate, int& format, std::string& error) {
    int container = containerForExtension(path);
    int inputContainer = inputFormat & SF_FORMAT_TYPEMASK;
    if (container == 0 || container == inputContainer) {
        // The input's container, byte order included.
        container = inputContainer | (inputFormat & SF_FORMAT_ENDMASK);
    }
    int sampleFormat = floatSamples ? SF_FORMAT_FLOAT : inputFormat & SF_FORMAT_SUBMASK;
    SF_INFO info{};
    info.format = container | sampleFormat;
    info.channels = channels;
    info.samplerate = rate;
    if (!sf_format_check(&info)) {
        error = "cannot write " + path + ": " + containerName(container) + " files hold no " +
                std::to_string(channels) + "-channel " + sampleFormatName(sampleFormat) +
                " audio at " + std::to_string(rate) + " Hz";
        if (!integerSamples(sampleFormat)) {
            error += " (choose a .wav or .aiff output for float samples)";
        }
        return false;
    }
    format = info.format;
    return true;
}
