// SPDX-License-Identifier: MIT
// hs1-render's audio: bit for bit what the test host renders with the same
// normalized values, one instance per channel, automation once per block,
// and the output in the input's format.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "reference_render.h"
#include "render_runner.h"
#include "sound_file.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using reference::cutoffId;
using reference::gainId;

// Renders generated signals through the command-line program, renders the same signals in-process
// through the plug-in module, and requires both results to agree in every bit. The fixture opens
// the module and supplies two temporary directories. A test writes an input, runs the program on
// it and reads the output back. The expected samples come from one reference channel per audio
// channel, fed starting values and a callback that returns later parameter changes. The clipping
// test checks 16-bit output against a float render instead, and the parameterized suite checks
// only the format, channel count and rate of the output.
constexpr int rate = 48000;
constexpr int floatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// Bit patterns, so that -0.0, NaN or a last-bit difference all count.
void expectSameBits(const std::vector<float>& actual, const std::vector<float>& expected) {
    // A fatal assertion leaves this helper but not the test that called it. It has to come before
    // the loop, which indexes both vectors by the size of the first.
    ASSERT_EQ(actual.size(), expected.size());
    // The size stands for "no difference found", since no valid index can equal it. An empty pair
    // therefore passes.
    size_t firstDifference = actual.size();
    for (size_t i = 0; i < actual.size() && firstDifference == actual.size(); ++i) {
        if (memcmp(&actual[i], &expected[i], sizeof(float)) != 0) {
            firstDifference = i;
        }
    }
    // The message operands are evaluated only when the check fails, so the indexing never happens
    // with firstDifference equal to the size.
    EXPECT_EQ(firstDifference, actual.size())
        << "sample " << firstDifference << ": " << actual[firstDifference] << " vs "
        << expected[firstDifference];
}

// The module stays open for the whole test and serves the reference channels. The program under
// test runs separately and writes its files into `dir`.
class RenderAudio : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test builds a reference
    // channel on a module that did not open.
    void SetUp() override { ASSERT_TRUE(module.open(HS1_BUNDLE_BINARY)) << module.error(); }

    // Returns a value, so the ASSERT macros, which need a void function, cannot be used here.
    // After a failed run the test carries on with whatever `sound` holds, and the failures
    // recorded here explain any mismatch that follows.
    Sound render(const std::string& input, std::vector<std::string> args,
                 const std::string& outputName = "out.wav") {
        std::vector<std::string> all = {input, "-o", dir / outputName};
        all.insert(all.end(), args.begin(), args.end());
        RunResult run = runRender(all, scratch);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        Sound sound;
        EXPECT_TRUE(readSound(dir / outputName, sound));
        return sound;
    }

    PluginModule module;
    TempDir dir;
    TempDir scratch;
};

TEST_F(RenderAudio, SetValuesReachTheAudioAsTheControllerConvertsThem) {
    Sound input = testSignal(1, rate, 0.5, floatWav);
    ASSERT_TRUE(writeSound(dir / "in.wav", input));
    // No --block is given here, while the reference below runs in blocks of 512. The values stay
    // constant, so no change has to fall on a particular block boundary.
    Sound output = render(dir / "in.wav", {"--set", "Cutoff=2000", "--set", "Gain=6"});

    reference::Channel channel(module);
    // The reference converts the same text that the command line carries, so both sides should
    // arrive at the same normalized double and not merely a close one.
    double cutoff = channel.normalizedFromText(cutoffId, u"2000");
    double gain = channel.normalizedFromText(gainId, u"6");
    std::vector<float> expected =
        channel.render(input.samples, rate, 512, {{cutoffId, cutoff}, {gainId, gain}});
    expectSameBits(output.samples, expected);

    // And the settings changed the sound: the defaults leave it as it is.
    reference::Channel plain(module);
    std::vector<float> unchanged = plain.render(input.samples, rate, 512, {});
    EXPECT_NE(memcmp(expected.data(), unchanged.data(), expected.size() * sizeof(float)), 0);
}

TEST_F(RenderAudio, AutomationArrivesOncePerBlockAtItsStartValue) {
    // At 0.75 s the signal outlasts the last breakpoint at 0.5 s, so the held part of the lane is
    // covered too. Its 36000 samples make 140 blocks of 256 and a last one of 160.
    Sound input = testSignal(1, rate, 0.75, floatWav);
    ASSERT_TRUE(writeSound(dir / "in.wav", input));
    constexpr int block = 256;
    Sound output = render(dir / "in.wav", {"--set", "Cutoff=1000", "--automate",
                                           "Gain=0s:-6,500ms:12", "--block", "256"});

    reference::Channel channel(module);
    // Linear in dB from -6 at 0 s to +12 at 0.5 s, held after.
    auto gainAt = [&](size_t sample) {
        double seconds = static_cast<double>(sample) / rate;
        // The second block starts at sample 256, or 0.00533 s, and gets -6 + 18 * 0.00533 / 0.5,
        // about -5.81 dB, for its whole length.
        double db = seconds >= 0.5 ? 12.0 : -6.0 + 18.0 * seconds / 0.5;
        return std::clamp(channel.normalizedFromPlain(gainId, db), 0.0, 1.0);
    };
    // The value last handed to the plug-in. It begins as the value at sample 0, which goes in with
    // the starting settings, so the callback has nothing to send for the first block.
    double sent = gainAt(0);
    auto automation = [&](size_t first) -> std::vector<std::pair<ParamID, double>> {
        double value = gainAt(first);
        // Exact comparison is intended. Block 94 starts at sample 24064, past 0.5 s, and sends the
        // final 12 dB. Later blocks compute the same value again and send nothing.
        if (value == sent) {
            return {};
        }
        // The callback carries state from one block to the next, so it must be called in block
        // order and used for a single render.
        sent = value;
        return {{gainId, value}};
    };
    std::vector<float> expected = channel.render(
        input.samples, rate, block,
        {{cutoffId, channel.normalizedFromText(cutoffId, u"1000")}, {gainId, sent}}, automation);
    expectSameBits(output.samples, expected);
}

TEST_F(RenderAudio, EachChannelOfAStereoFileRendersAsItsOwnMonoFile) {
    Sound stereo = testSignal(2, rate, 0.5, floatWav);
    ASSERT_TRUE(writeSound(dir / "stereo.wav", stereo));
    std::vector<std::string> settings = {"--set", "Cutoff=3000", "--automate",
                                         "Gain=0s:-6,0.25s:9"};
    Sound rendered = render(dir / "stereo.wav", settings, "stereo-out.wav");
    ASSERT_EQ(rendered.channels, 2);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        std::string name = "mono" + std::to_string(c);
        // The mono file keeps the rate and sample format of the stereo one, so the channel count
        // is the only property that differs between the two renders.
        ASSERT_TRUE(writeSound(dir / (name + ".wav"), {1, rate, floatWav, stereo.channel(c)}));
        Sound mono = render(dir / (name + ".wav"), settings, name + "-out.wav");
        expectSameBits(rendered.channel(c), mono.samples);
    }
}

// A lane of breakpoints in plain units, as the renderer interpolates them.
struct Lane {
    ParamID id;
    // Needs at least one point, because front() and back() are read unchecked, and times in rising
    // order.
    std::vector<std::pair<double, double>> points; // seconds, plain value
    // Holds the first value before the first point and the last value after the last, with
    // straight lines between. For the gain lane below, 0.2 s gives -9 + 21 * 0.2 / 0.4 = 1.5 dB,
    // and 0.65 s gives 12 - 9 * 0.25 / 0.5 = 7.5 dB.
    double plainAt(double seconds) const {
        if (seconds <= points.front().first) {
            return points.front().second;
        }
        for (size_t i = 1; i < points.size(); ++i) {
            const auto& [t0, v0] = points[i - 1];
            const auto& [t1, v1] = points[i];
            // A time equal to t1 moves on to the next segment, where the formula yields that
            // point's own value. Since `seconds` is at least t0 here, passing this test means t1
            // is greater than t0, so the division below is never by zero.
            if (seconds < t1) {
                return v0 + (v1 - v0) * (seconds - t0) / (t1 - t0);
            }
        }
        return points.back().second;
    }
};

// Both parameters automated over a second, the cutoff down and the gain up
// and back: a change in most blocks.
const std::vector<std::string> bothLanes = {"--automate", "Cutoff=0s:8000,1s:300", "--automate",
                                            "Gain=0s:-9,400ms:12,900ms:3"};
// The same lanes as the option strings above, with 400ms written as 0.4. The two must be changed
// together, or the reference follows another curve than the program.
const std::vector<Lane> bothLanesPoints = {{cutoffId, {{0, 8000}, {1, 300}}},
                                           {gainId, {{0, -9}, {0.4, 12}, {0.9, 3}}}};

// Each channel of `input` through the test host's own instance, one after
// the other, with `lanes` sent once per block where they changed.
std::vector<std::vector<float>> serialRender(PluginModule& module, const Sound& input, int block,
                                             const std::vector<Lane>& lanes) {
    std::vector<std::vector<float>> channels;
    for (int c = 0; c < input.channels; ++c) {
        // A fresh instance for each channel, so no filter state passes from one channel to the
        // next.
        reference::Channel channel(module);
        auto normalizedAt = [&](const Lane& lane, size_t sample) {
            double plain = lane.plainAt(static_cast<double>(sample) / input.rate);
            return std::clamp(channel.normalizedFromPlain(lane.id, plain), 0.0, 1.0);
        };
        // Runs parallel to `lanes`: entry i holds the last value sent for lane i, starting with
        // its value at sample 0.
        std::vector<std::pair<ParamID, double>> sent;
        for (const Lane& lane : lanes) {
            sent.emplace_back(lane.id, normalizedAt(lane, 0));
        }
        auto automation = [&](size_t first) {
            std::vector<std::pair<ParamID, double>> changes;
            for (size_t i = 0; i < lanes.size(); ++i) {
                double value = normalizedAt(lanes[i], first);
                // Each lane is compared on its own. Between 0.9 s and 1 s the gain already rests
                // at 3 dB while the cutoff still moves, so a block there sends the cutoff alone.
                if (value != sent[i].second) {
                    sent[i].second = value;
                    changes.emplace_back(lanes[i].id, value);
                }
            }
            return changes;
        };
        channels.push_back(channel.render(input.channel(c), input.rate, block, sent, automation));
    }
    return channels;
}

// On one core (the stages in turn on one thread) and on several (reading,
// each channel and writing on threads of their own, a few chunks apart):
// every channel as a serial render of it gives,
// across chunk boundaries (1.3 s is several chunks) and at block sizes that
// do and do not divide a chunk.
TEST_F(RenderAudio, ChannelsRenderedAtOnceMatchASerialRenderBitForBit) {
    Sound input = testSignal(3, rate, 1.3, floatWav);
    ASSERT_TRUE(writeSound(dir / "three.wav", input));
    for (int block : {1, 7, 256, 4096}) {
        // Automation is sampled at block starts, so the expected sound depends on the block size.
        // It does not depend on the number of cores, so one reference serves both -j runs.
        std::vector<std::vector<float>> expected =
            serialRender(module, input, block, bothLanesPoints);
        for (const char* cores : {"1", "4"}) {
            SCOPED_TRACE("block " + std::to_string(block) + ", -j " + cores);
            // Copied because the options that vary are appended to it, and the shared list must
            // stay as it is for the next run.
            std::vector<std::string> args = bothLanes;
            args.insert(args.end(), {"--block", std::to_string(block), "-j", cores});
            Sound output = render(dir / "three.wav", args, "three-out.wav");
            ASSERT_EQ(output.channels, 3);
            for (int c = 0; c < 3; ++c) {
                SCOPED_TRACE("channel " + std::to_string(c));
                expectSameBits(output.channel(c), expected[static_cast<size_t>(c)]);
            }
        }
    }
}

// A batch of files of different lengths (one shorter than a chunk) and
// channel counts, each as a serial render of it alone gives: on one core, on
// fewer cores than files (each chunk start to end on one worker, the files
// taking turns) and on more (each file's steps overlapped).
TEST_F(RenderAudio, ABatchOfFilesOfEveryShapeMatchesSerialRendersBitForBit) {
    struct Shape {
        const char* name;
        int channels;
        double seconds;
    };
    // At 48000 Hz these are 14400, 52800, 33600 and 2400 frames. The last is 37 and a half blocks
    // of 64, so it also ends in a partial block.
    const Shape shapes[] = {
        {"mono.wav", 1, 0.3}, {"stereo.wav", 2, 1.1}, {"quad.wav", 4, 0.7}, {"short.wav", 3, 0.05}};
    fs::create_directories(dir.path() / "in");
    std::vector<std::string> inputs;
    for (const Shape& shape : shapes) {
        ASSERT_TRUE(writeSound(dir / ("in/" + std::string(shape.name)),
                               testSignal(shape.channels, rate, shape.seconds, floatWav)));
        inputs.push_back(dir / ("in/" + std::string(shape.name)));
    }
    for (const char* cores : {"1", "3", "8"}) {
        SCOPED_TRACE(std::string("-j ") + cores);
        // A directory for each worker count keeps an earlier run's files from being compared in
        // place of this run's. The trailing slash lets file names be appended directly further
        // down.
        const std::string out = dir / ("out" + std::string(cores) + "/");
        fs::create_directories(out);
        std::vector<std::string> args = inputs;
        args.insert(args.end(), {"-o", out, "-j", cores, "--block", "64"});
        args.insert(args.end(), bothLanes.begin(), bothLanes.end());
        RunResult run = runRender(args, scratch);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(shape.name);
            Sound input;
            Sound output;
            ASSERT_TRUE(readSound(dir / ("in/" + std::string(shape.name)), input));
            ASSERT_TRUE(readSound(out + shape.name, output));
            ASSERT_EQ(output.channels, shape.channels);
            std::vector<std::vector<float>> expected =
                serialRender(module, input, 64, bothLanesPoints);
            for (int c = 0; c < shape.channels; ++c) {
                SCOPED_TRACE("channel " + std::to_string(c));
                expectSameBits(output.channel(c), expected[static_cast<size_t>(c)]);
            }
        }
    }
}

TEST_F(RenderAudio, IntegerOutputClipsOversInsteadOfWrappingThem) {
    // Mono, so a sample index means the same frame in both outputs compared below.
    Sound loud{1, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {}};
    // A tenth of a second of a 10 kHz sine peaking at 0.9, which fits the 16-bit input. A gain of
    // 12 dB is a factor of about 3.98 and would lift that peak to about 3.6 where it applies in
    // full.
    for (int i = 0; i < rate / 10; ++i) {
        loud.samples.push_back(
            static_cast<float>(0.9 * std::sin(2 * std::numbers::pi * 10000.0 * i / rate)));
    }
    ASSERT_TRUE(writeSound(dir / "loud.wav", loud));
    // Runs the program directly instead of through render(), because the warning on stderr is
    // checked as well. Clipping is reported but still exits with 0.
    std::vector<std::string> args = {dir / "loud.wav", "-o", dir / "out16.wav", "--set", "Gain=12"};
    RunResult run = runRender(args, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("clipped; --float keeps them"), std::string::npos) << run.err;
    // The same render with float samples keeps the values beyond full scale, and so shows which
    // 16-bit samples had to be clipped.
    Sound full = render(dir / "loud.wav", {"--set", "Gain=12", "--float"}, "outf.wav");

    std::vector<int16_t> clipped;
    ASSERT_TRUE(readShorts(dir / "out16.wav", clipped));
    ASSERT_EQ(clipped.size(), full.samples.size());
    int overs = 0;
    for (size_t i = 0; i < clipped.size(); ++i) {
        // Only samples strictly beyond full scale are checked, each against the 16-bit limit on
        // its own side. A wrapped sample would land elsewhere in the range, often with the
        // opposite sign.
        if (full.samples[i] > 1.0f) {
            EXPECT_EQ(clipped[i], 32767) << "sample " << i;
            ++overs;
        } else if (full.samples[i] < -1.0f) {
            EXPECT_EQ(clipped[i], -32768) << "sample " << i;
            ++overs;
        }
    }
    // Without this the loop could pass by finding no sample beyond full scale at all.
    EXPECT_GT(overs, 100);
}

// One conversion. `input` and `expected` are libsndfile formats, a container combined with a
// sample type, while `output` is a file name whose extension selects the container. `floatSamples`
// adds --float to the command.
struct FormatCase {
    const char* name;
    int input;
    const char* output;
    bool floatSamples;
    int expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

// RenderAudio is already a ::testing::Test, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class RenderFormats : public RenderAudio, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(RenderFormats, OutputTakesTheInputsSamplesAndTheExtensionsContainer) {
    const FormatCase& c = GetParam();
    // The extension .any names no format, so the input has to be recognized by its content.
    ASSERT_TRUE(writeSound(dir / "in.any", testSignal(2, 44100, 0.1, c.input)));
    Sound output =
        render(dir / "in.any",
               c.floatSamples ? std::vector<std::string>{"--float"} : std::vector<std::string>{},
               c.output);
    EXPECT_EQ(output.format, c.expected);
    EXPECT_EQ(output.channels, 2);
    EXPECT_EQ(output.rate, 44100);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderFormats,
    ::testing::Values(FormatCase{"Flac24StaysFlac24", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "out.flac",
                                 false, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
                      FormatCase{"AiffKeepsItsSamplesInAWav", SF_FORMAT_AIFF | SF_FORMAT_PCM_16,
                                 "out.wav", false, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                      FormatCase{"AnyInputLibsndfileReads", SF_FORMAT_AU | SF_FORMAT_PCM_24,
                                 "out.caf", false, SF_FORMAT_CAF | SF_FORMAT_PCM_24},
                      FormatCase{"DecodedVorbisBecomesFloat", SF_FORMAT_OGG | SF_FORMAT_VORBIS,
                                 "out.wav", false, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
                      FormatCase{"FloatOnRequest", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.wav",
                                 true, SF_FORMAT_WAV | SF_FORMAT_FLOAT}),
    [](const ::testing::TestParamInfo<FormatCase>& test) { return std::string(test.param.name); });

} // namespace
