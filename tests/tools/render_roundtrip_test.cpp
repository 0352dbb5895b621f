// SPDX-License-Identifier: MIT
// Every output format through the renderer at 0 dB gain, where the shelf
// passes the signal as it is: read back, the lossless ones hold the input's
// samples bit for bit, the lossy ones the input within their codec's noise,
// with the same length and no delay.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <filesystem>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "render_runner.h"
#include "sound_file.h"
#include "temp_dir.h"

namespace {

struct RoundTrip {
    const char* name;
    const char* output;
    int input;           // the input's format, and for a lossless output the one expected back
    int expected;        // the format read back
    double minimumSnrDb; // 0: bit-exact
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

// Over all but the last 20 ms: libsndfile's Opus writer leaves its last
// frame short of the end, a codec edge that says nothing of the render.
double snrDb(const std::vector<float>& signal, const std::vector<float>& copy) {
    constexpr size_t edge = 2 * 960;
    double power = 0;
    double noise = 0;
    for (size_t i = 0; i + edge < signal.size(); ++i) {
        power += static_cast<double>(signal[i]) * signal[i];
        double error = static_cast<double>(copy[i]) - signal[i];
        noise += error * error;
    }
    return 10 * log10(power / noise);
}

// Three tones per channel at about -12 dBFS.
Sound toneSignal(int channels, int rate, double seconds, int format) {
    Sound sound{channels, rate, format, {}};
    auto frames = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        for (int c = 0; c < channels; ++c) {
            double tone = 0.1 * sin(2 * std::numbers::pi * (220.0 + 50.0 * c) * t) +
                          0.06 * sin(2 * std::numbers::pi * 1000.0 * t) +
                          0.04 * sin(2 * std::numbers::pi * (3000.0 + 500.0 * c) * t);
            sound.samples.push_back(static_cast<float>(tone));
        }
    }
    return sound;
}

class RenderRoundTrip : public ::testing::TestWithParam<RoundTrip> {
  protected:
    TempDir dir;
    TempDir scratch;
};

TEST_P(RenderRoundTrip, ComesBackAsTheInputWithinTheFormatsPrecision) {
    const RoundTrip& c = GetParam();
    // Written to the input's own format first, so that the samples compared
    // are those the render read. Codecs keep tones, not white noise.
    Sound source = c.minimumSnrDb == 0 ? testSignal(2, 48000, 0.5, c.input)
                                       : toneSignal(2, 48000, 0.5, c.input);
    ASSERT_TRUE(writeSound(dir / "in.src", source));
    Sound input;
    ASSERT_TRUE(readSound(dir / "in.src", input));

    RunResult run = runRender({dir / "in.src", "-o", dir / c.output, "--set", "Gain=0"}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Sound output;
    ASSERT_TRUE(readSound(dir / c.output, output));
    EXPECT_EQ(output.format, c.expected) << std::hex << output.format;
    EXPECT_EQ(output.channels, 2);
    EXPECT_EQ(output.rate, 48000);
    ASSERT_EQ(output.samples.size(), input.samples.size());
    if (c.minimumSnrDb == 0) {
        EXPECT_EQ(memcmp(output.samples.data(), input.samples.data(),
                         input.samples.size() * sizeof(float)),
                  0);
    } else {
        EXPECT_GE(snrDb(input.samples, output.samples), c.minimumSnrDb);
    }
}

constexpr int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

INSTANTIATE_TEST_SUITE_P(
    Formats, RenderRoundTrip,
    ::testing::Values(
        RoundTrip{"Wav16", "out.wav", wav16, wav16, 0},
        RoundTrip{"WavFloat", "out.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                  SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0},
        RoundTrip{"Rf64", "out.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24,
                  SF_FORMAT_RF64 | SF_FORMAT_PCM_24, 0},
        RoundTrip{"Wave64", "out.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_24,
                  SF_FORMAT_W64 | SF_FORMAT_PCM_24, 0},
        RoundTrip{"Aiff", "out.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16,
                  SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 0},
        RoundTrip{"Caf", "out.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_24,
                  SF_FORMAT_CAF | SF_FORMAT_PCM_24, 0},
        RoundTrip{"Flac16", "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                  SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0},
        RoundTrip{"Flac24FromWav", "out.flac", SF_FORMAT_WAV | SF_FORMAT_PCM_24,
                  SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 0},
        RoundTrip{"OggVorbis", "out.ogg", wav16, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 25},
        RoundTrip{"OggOpus", "out.opus", wav16, SF_FORMAT_OGG | SF_FORMAT_OPUS, 25},
        RoundTrip{"Mp3", "out.mp3", wav16, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 25}),
    [](const ::testing::TestParamInfo<RoundTrip>& test) { return std::string(test.param.name); });

} // namespace

namespace {

class RenderQuality : public ::testing::TestWithParam<const char*> {
  protected:
    TempDir dir;
    TempDir scratch;
};

// --quality reaches the codec: the better file is the bigger and the closer.
TEST_P(RenderQuality, BuysFidelityWithSize) {
    Sound input = toneSignal(2, 48000, 1.0, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_TRUE(writeSound(dir / "in.wav", input));
    ASSERT_TRUE(readSound(dir / "in.wav", input));
    const std::string extension = GetParam();
    double snr[2] = {};
    uintmax_t size[2] = {};
    for (int i = 0; i < 2; ++i) {
        std::string output = dir / (i == 0 ? "low" : "high");
        output += extension;
        RunResult run =
            runRender({dir / "in.wav", "-o", output, "--quality", i == 0 ? "0.1" : "0.9"}, scratch);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        Sound back;
        ASSERT_TRUE(readSound(output, back));
        ASSERT_EQ(back.samples.size(), input.samples.size());
        snr[i] = snrDb(input.samples, back.samples);
        size[i] = std::filesystem::file_size(output);
    }
    EXPECT_GT(size[1], size[0]);
    EXPECT_GT(snr[1], snr[0]);
}

// Both ends of the range, for every codec: MP3 once refused 0.
TEST_P(RenderQuality, TakesTheWholeRange) {
    ASSERT_TRUE(
        writeSound(dir / "in.wav", toneSignal(1, 48000, 0.2, SF_FORMAT_WAV | SF_FORMAT_PCM_16)));
    for (const char* quality : {"0", "1"}) {
        const std::string output = dir / (std::string("out") + GetParam());
        RunResult run = runRender({dir / "in.wav", "-o", output, "--quality", quality}, scratch);
        ASSERT_EQ(run.exitCode, 0) << "--quality " << quality << ": " << run.err;
        Sound back;
        ASSERT_TRUE(readSound(output, back));
        EXPECT_EQ(back.frames(), 9600u);
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, RenderQuality, ::testing::Values(".ogg", ".opus", ".mp3"),
                         [](const ::testing::TestParamInfo<const char*>& test) {
                             return std::string(test.param + 1);
                         });

} // namespace

namespace {

// Ogg Opus holds 48 kHz but not 44.1 kHz: the render is resampled on the way
// into the encoder, in time with the input, and says so.
TEST(RenderResampled, OpusFrom44100HzIsTheSameSoundAt48000Hz) {
    TempDir dir;
    TempDir scratch;
    ASSERT_TRUE(
        writeSound(dir / "in.wav", toneSignal(2, 44100, 1.0, SF_FORMAT_WAV | SF_FORMAT_FLOAT)));
    RunResult run = runRender({dir / "in.wav", "-o", dir / "out.opus", "--set", "Gain=0"}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("out.opus is resampled to 48000 Hz"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("at 48000 Hz, 1.00 s"), std::string::npos) << run.out;
    Sound output;
    ASSERT_TRUE(readSound(dir / "out.opus", output));
    EXPECT_EQ(output.rate, 48000);
    ASSERT_EQ(output.frames(), 48000u);
    // The same tones made at 48 kHz, to within what the codec keeps.
    const Sound expected = toneSignal(2, 48000, 1.0, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_GE(snrDb(expected.samples, output.samples), 25.0);
}

} // namespace
