// SPDX-License-Identifier: MIT
#include "wav_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Converts between WAV files and interleaved float samples in memory. Reading loads the whole
// file, then walks its chunks until the first data chunk, which must come after a format chunk
// that passed the checks. Writing builds the complete image in a string before opening the output.
// The small helpers handle header fields byte by byte, while sample data is copied raw, so the
// host must be little-endian like the file.
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t le32(const unsigned char* p) {
    // Each byte is widened before its shift, since a top byte of 0x80 or more would not fit a
    // signed int after << 24.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8 & 0xFF));
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

std::vector<float> WavFile::channel(unsigned index) const {
    std::vector<float> out;
    out.reserve(frames());
    // Steps one frame at a time: channel 1 of a stereo file takes samples 1, 3, 5 and so on.
    for (size_t i = index; i < samples.size(); i += channels) {
        out.push_back(samples[i]);
    }
    return out;
}

bool readWav(const std::string& path, WavFile& wav, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = path + " is not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        const size_t size = le32(chunk + 4);
        const size_t body = pos + 8;
        // Checked before the body is touched, so the reads below stay inside the buffer once the
        // chunk is long enough for its fields.
        if (body + size > bytes.size()) {
            error = path + ": chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            uint16_t format = le16(chunk + 8);
            if (format == kFormatExtensible && size >= 40) {
                format = le16(chunk + 8 + 24); // first two bytes of the sub-format GUID
            }
            wav.channels = le16(chunk + 10);
            wav.rate = le32(chunk + 12);
            const unsigned bits = le16(chunk + 22);
            // Zero channels is refused too, because channel() steps by this count and would never
            // advance.
            if (format != kFormatFloat || bits != 32 || wav.channels == 0) {
                error = path + " is not 32-bit float";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = path + ": data before format";
                return false;
            }
            // Rounds down to whole floats: a 10-byte body gives 2 samples and the last 2 bytes are
            // dropped.
            wav.samples.resize(size / sizeof(float));
            std::memcpy(wav.samples.data(), chunk + 8, wav.samples.size() * sizeof(float));
            return true;
        }
        // Chunks start on even offsets, so an odd body has a pad byte its size leaves out: size 5
        // advances 6.
        pos = body + size + (size & 1);
    }
    error = path + " has no data chunk";
    return false;
}

bool writeWav(const std::string& path, const WavFile& wav, std::string& error) {
    const auto dataBytes = static_cast<uint32_t>(wav.samples.size() * sizeof(float));
    std::string out = "RIFF";
    // Counts everything after this field: WAVE, the format chunk's header and 18-byte body, the
    // data header and the samples. 100 samples give 38 + 400 = 438.
    put32(out, 4 + 8 + 18 + 8 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 18); // with cbSize, as non-PCM formats require
    put16(out, kFormatFloat);
    put16(out, wav.channels);
    put32(out, wav.rate);
    put32(out, wav.rate * wav.channels * 4);
    put16(out, wav.channels * 4);
    put16(out, 32);
    put16(out, 0);
    out += "data";
    put32(out, dataBytes);
    out.append(reinterpret_cast<const char*>(wav.samples.data()), dataBytes);
    std::ofstream file(path, std::ios::binary);
    if (!file.write(out.data(), static_cast<std::streamsize>(out.size()))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
