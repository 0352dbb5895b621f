// SPDX-License-Identifier: MIT
// The native build's outputs that the web module must reproduce bit for
// bit, written into a folder:
//   <case>.json           rate, block size and the parameter changes
//                         (normalized values, at the start of a block)
//   <case>.in.f32         the input, raw little-endian floats
//   <case>.out.f32        the output as the plug-in's process call gives it:
//                         the filter run with flush-to-zero set
//   <case>.unflushed.f32  the same without flush-to-zero, which shows where
//                         the flush changes bits
//   mapping.json          normalized and plain values of both parameters
//   texts.json            typed texts read, and plain values shown
//   demo.f32              the demo signal at 48000 Hz, interleaved stereo
// Every case and its random numbers are fixed: the same files every run.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <bit>
#include <string>
#include <vector>

#include "demo_frames.h"
#include "dsp_adapter.h"
#include "fp_mode.h"
#include "parameter_mapping.h"
#include "parameter_facts.h"
#include "value_text.h"

namespace {

constexpr int32_t blockSize = 128;

struct Change {
    int64_t block;
    int32_t index;
    double normalized;
};

struct Case {
    std::string name;
    float rate;
    std::vector<float> input;
    std::vector<Change> changes; // in block order
};

struct Random {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // [0, 1), on a grid of 2^-24: every value is a float.
    double unit() { return static_cast<double>(next() >> 8) / 16777216.0; }
    float noise() { return static_cast<float>(unit() * 2.0 - 1.0); }
};

// The filter as the plug-in's audio side runs it: changes taken at a
// block's first sample, each block processed with flush-to-zero set, or not.
std::vector<float> render(const Case& c, bool flushToZero) {
    dspCoeffs coeffs;
    dspState state;
    float held[2];
    dspInit(&coeffs);
    for (int32_t j = 0; j < 2; ++j) {
        held[j] = static_cast<float>(parameterInData[j].def);
        dspSetParameter(&coeffs, parameterInData[j].index, held[j]);
    }
    dspSetSampleRate(&coeffs, c.rate);
    dspReset(&coeffs, &state);
    std::vector<float> input = c.input;
    std::vector<float> output(input.size());
    size_t next = 0;
    for (size_t start = 0; start < input.size(); start += blockSize) {
        auto block = static_cast<int64_t>(start / blockSize);
        for (; next < c.changes.size() && c.changes[next].block == block; ++next) {
            const paramData* record = &parameterInData[c.changes[next].index];
            double plain = parameterToPlain(record, c.changes[next].normalized);
            if (parameterIntake(record, plain, &held[c.changes[next].index])) {
                dspSetParameter(&coeffs, record->index, held[c.changes[next].index]);
            }
        }
        auto count = static_cast<int32_t>(input.size() - start < blockSize ? input.size() - start
                                                                           : blockSize);
        float* inputs[1] = {input.data() + start};
        float* outputs[1] = {output.data() + start};
        if (flushToZero) {
            fpModeSaved saved = fpModeEnter();
            dspProcess(&coeffs, &state, inputs, outputs, count);
            fpModeRestore(saved);
        } else {
            dspProcess(&coeffs, &state, inputs, outputs, count);
        }
    }
    return output;
}

bool writeBytes(const std::string& path, const void* data, size_t size) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    bool ok = fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && ok;
}

bool writeFloats(const std::string& path, const std::vector<float>& samples) {
    return writeBytes(path, samples.data(), samples.size() * sizeof(float));
}

bool writeText(const std::string& path, const std::string& text) {
    return writeBytes(path, text.data(), text.size());
}

std::string hex64(double value) {
    char text[24];
    snprintf(text, sizeof text, "%016llx",
             static_cast<unsigned long long>(std::bit_cast<uint64_t>(value)));
    return text;
}

std::string hex32(float value) {
    char text[16];
    snprintf(text, sizeof text, "%08x", std::bit_cast<uint32_t>(value));
    return text;
}

bool writeCase(const std::string& dir, const Case& c) {
    std::string json = "{\"rate\": " + std::to_string(c.rate) +
                       ", \"block\": " + std::to_string(blockSize) + ", \"changes\": [";
    for (size_t i = 0; i < c.changes.size(); ++i) {
        json += std::string(i ? ", " : "") + "[" + std::to_string(c.changes[i].block) + ", " +
                std::to_string(c.changes[i].index) + ", \"" + hex64(c.changes[i].normalized) +
                "\"]";
    }
    json += "]}\n";
    std::string base = dir + "/" + c.name;
    return writeText(base + ".json", json) && writeFloats(base + ".in.f32", c.input) &&
           writeFloats(base + ".out.f32", render(c, true)) &&
           writeFloats(base + ".unflushed.f32", render(c, false));
}

int64_t frames(float rate, double seconds) {
    return static_cast<int64_t>(rate * seconds);
}

// Noise for `loud` seconds, then silence until `seconds`.
std::vector<float> noiseThenSilence(Random& random, float rate, double loud, double seconds) {
    std::vector<float> samples(static_cast<size_t>(frames(rate, seconds)), 0.0f);
    for (int64_t i = 0; i < frames(rate, loud); ++i) {
        samples[static_cast<size_t>(i)] = 0.5f * random.noise();
    }
    return samples;
}

// Changes of both parameters at random block starts before `until` seconds:
// on about one block in `every`, a random normalized value of a random
// parameter.
void randomChanges(Random& random, Case& c, double until, uint32_t every) {
    int64_t blocks = frames(c.rate, until) / blockSize;
    for (int64_t b = 0; b < blocks; ++b) {
        if (random.next() % every == 0) {
            c.changes.push_back({b, static_cast<int32_t>(random.next() % 2), random.unit()});
        }
    }
}

std::vector<Case> cases() {
    std::vector<Case> all;
    Random random{0x2545F491u};

    // The reference: noise, random changes of both parameters, then the
    // shelf at 0 dB (the lowpass gain gliding to exactly zero) and a tail
    // decaying into silence, long enough to pass through the subnormal range.
    for (float rate : {48000.0f, 44100.0f}) {
        Case c{rate == 48000.0f ? "reference" : "reference-44100",
               rate,
               noiseThenSilence(random, rate, 1.5, 4.0),
               {}};
        randomChanges(random, c, 1.2, 6);
        int64_t zeroDb = frames(rate, 1.3) / blockSize;
        c.changes.push_back({zeroDb, 1, 0.5});
        c.changes.push_back({zeroDb + 40, 0, 0.1});
        all.push_back(c);
    }

    // Tails at the corners of the range and between, settings taken in the
    // first block.
    const double corners[][2] = {{0.0, 0.0}, {0.0, 1.0}, {1.0, 0.0}, {1.0, 1.0}, {0.35, 0.8}};
    for (const auto& setting : corners) {
        Case c{"tail-" + std::to_string(static_cast<int>(setting[0] * 100)) + "-" +
                   std::to_string(static_cast<int>(setting[1] * 100)),
               48000.0f,
               noiseThenSilence(random, 48000.0f, 0.25, 3.5),
               {}};
        c.changes = {{0, 0, setting[0]}, {0, 1, setting[1]}};
        all.push_back(c);
    }

    // A constant input, whose difference part decays while the output holds,
    // then a step and silence.
    {
        Case c{"constant", 48000.0f, std::vector<float>(static_cast<size_t>(frames(48000, 3))), {}};
        for (size_t i = 0; i < c.input.size(); ++i) {
            c.input[i] = i < 96000 ? 0.25f : i < 120000 ? -0.5f : 0.0f;
        }
        c.changes = {{0, 0, 0.2}, {0, 1, 0.9}};
        all.push_back(c);
    }

    // Tiny and subnormal inputs among normal ones, one NaN and one infinity.
    {
        Case c{"tiny-inputs", 48000.0f, std::vector<float>(48000), {}};
        for (size_t i = 0; i < c.input.size(); ++i) {
            float scale = (i / 2000) % 3 == 0 ? 1.0f : (i / 2000) % 3 == 1 ? 0x1p-100f : 0x1p-130f;
            c.input[i] = random.noise() * scale;
        }
        c.input[30001] = std::bit_cast<float>(0x7FC00000u);
        c.input[40001] = std::bit_cast<float>(0xFF800000u);
        c.changes = {{0, 0, 0.7}, {0, 1, 0.2}, {100, 1, 0.5}};
        all.push_back(c);
    }
    return all;
}

// Both parameters' mapping at values a page asks for.
std::string mappingJson() {
    const double normalized[] = {0.0, 1.0, 0.5, 0.25, 0.5663233347786729, 0.4125, 1.5, -0.5, 0.123};
    const double plain[][4] = {{20.0, 1000.0, 20000.0, 632.4555320336758},
                               {-20.0, 0.0, -3.5, 20.0}};
    std::string json = "[";
    for (int32_t j = 0; j < 2; ++j) {
        const paramData* record = &parameterInData[j];
        for (double n : normalized) {
            float held = 0.0f;
            parameterIntake(record, parameterToPlain(record, n), &held);
            json += std::string(json.size() > 1 ? ",\n " : "") +
                    "{\"index\": " + std::to_string(j) + ", \"normalized\": \"" + hex64(n) +
                    "\", \"plain\": \"" + hex64(parameterToPlain(record, n)) + "\", \"held\": \"" +
                    hex32(held) + "\"}";
        }
        for (double p : plain[j]) {
            json += ",\n {\"index\": " + std::to_string(j) + ", \"plainIn\": \"" + hex64(p) +
                    "\", \"normalized\": \"" + hex64(parameterToNormalized(record, p)) + "\"}";
        }
    }
    return json + "]\n";
}

// Typed texts as the plug-in reads them, and plain values as it shows them.
std::string textsJson() {
    const char* const units[2] = {HS1_CUTOFF_UNIT, HS1_GAIN_UNIT};
    const char* const typed[] = {"1000", "2 kHz", "2.5kHz", "-3dB", "+6 dB", "6 db", "abc",
                                 "",     "1e3",   "50000",  "0.3",  " 5",    "-40",  "12.5 Hz"};
    const double shown[] = {1000.0, 999.9999999999999, -3.5, 0.29, 19999.99, 20000.0, -20.0};
    std::string json = "{\"read\": [";
    for (int32_t j = 0; j < 2; ++j) {
        for (const char* t : typed) {
            double plain = __builtin_nan("");
            parameterTextToPlain(&parameterInData[j], units[j], t, &plain);
            json += std::string(json.back() == '[' ? "" : ", ") + "[" + std::to_string(j) + ", \"" +
                    t + "\", \"" + hex64(plain) + "\"]";
        }
    }
    json += "], \"shown\": [";
    for (int32_t j = 0; j < 2; ++j) {
        for (double v : shown) {
            char out[numberTextCapacity];
            numberTextWithUnit(v, units[j], out, sizeof out);
            json += std::string(json.back() == '[' ? "" : ", ") + "[" + std::to_string(j) + ", \"" +
                    hex64(v) + "\", \"" + out + "\"]";
        }
    }
    return json + "]}\n";
}

std::vector<float> demo() {
    std::vector<float> samples(static_cast<size_t>(2 * demoFrameCount(48000)));
    uint32_t noise = demoNoiseSeed;
    demoFrames(48000, 0, demoFrameCount(48000), &noise, samples.data());
    return samples;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    std::string names;
    for (const Case& c : cases()) {
        if (!writeCase(dir, c)) {
            fprintf(stderr, "cannot write %s in %s\n", c.name.c_str(), dir.c_str());
            return 1;
        }
        names += std::string(names.empty() ? "" : "\", \"") + c.name;
    }
    if (!writeText(dir + "/cases.json", "[\"" + names + "\"]\n") ||
        !writeText(dir + "/mapping.json", mappingJson()) ||
        !writeText(dir + "/texts.json", textsJson()) || !writeFloats(dir + "/demo.f32", demo())) {
        fprintf(stderr, "cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
