// SPDX-License-Identifier: MIT
// hs1-render through the LV2 bundle: the same pipeline as through the VST 3
// one, so the same bits for any settings, automation, channel count, number
// of cores and batch, and the same reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "format_checks.h"
#include "render_runner.h"
#include "same_bits.h"
#include "sound_file.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// These tests run hs1-render as a child process on the LV2 bundle and judge it by its exit code,
// its captured text and the files it writes. Where bits are compared, a run without `--plugin`
// supplies the VST 3 side. Each test gets a fresh fixture: `dir` holds sounds and renders, while
// `scratch` takes the captured output. A render must have succeeded before its file is compared,
// and runs that are compared write to different names.
class RenderLv2 : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on without its
    // input.
    void SetUp() override {
        ASSERT_TRUE(writeSound(input, testSignal(3, 48000, 2.5, SF_FORMAT_WAV | SF_FORMAT_FLOAT)));
    }

    // Renders `input` through each format with the same options. Returns
    // the LV2 run.
    RunResult renderBoth(const std::vector<std::string>& options) {
        // The empty list names no plug-in, which leaves hs1-render on its default bundle. The exit
        // code is checked with EXPECT because ASSERT needs a function that returns void; callers
        // assert the LV2 result themselves.
        RunResult vst3 = renderFloat(input, dir / "vst3.wav", {}, options, scratch);
        EXPECT_EQ(vst3.exitCode, 0) << vst3.err;
        return renderFloat(input, dir / "lv2.wav", {"--plugin", HS1_LV2_BUNDLE}, options, scratch);
    }

    TempDir dir;
    TempDir scratch;
    // Built from `dir`, so it has to stay declared after it: members are initialized in order of
    // declaration.
    std::string input = dir / "three.wav";
};

TEST_F(RenderLv2, SameBitsAsTheVst3Render) {
    for (const FormatCase& test : formatCases) {
        SCOPED_TRACE(test.what);
        RunResult lv2 = renderBoth(test.options);
        // Fatal, because every case writes the same two file names: after a failed render, the
        // comparison could read the previous case's lv2.wav.
        ASSERT_EQ(lv2.exitCode, 0) << lv2.err;
        expectSameBits(dir / "lv2.wav", dir / "vst3.wav");
    }
}

// A port answers to its symbol as well as to its name; the report names the
// settings as the VST 3 render's does.
TEST_F(RenderLv2, PortsBySymbolReportedAsTheVst3Render) {
    std::vector<std::string> byName = {"--set", "Cutoff=3000", "--automate", "Gain=0:3,1:-3"};
    RunResult vst3 = runRender(
        {input, "-o", dir / "vst3.wav", "--float", byName[0], byName[1], byName[2], byName[3]},
        scratch);
    ASSERT_EQ(vst3.exitCode, 0) << vst3.err;
    RunResult lv2 = runRender({input, "-o", dir / "lv2.wav", "--float", "--plugin", HS1_LV2_BUNDLE,
                               "--set", "cutoff=3000", "--automate", "gain=0:3,1:-3"},
                              scratch);
    ASSERT_EQ(lv2.exitCode, 0) << lv2.err;
    expectSameBits(dir / "lv2.wav", dir / "vst3.wav");
    // Gain is automated from 3 to -3, and the report shows 3 dB, the value of the point at 0. The
    // capitalized names are expected even where the options used the lower-case symbols.
    const std::string report = "(Cutoff 3000 Hz, Gain 3 dB, automated)";
    EXPECT_NE(vst3.out.find(report), std::string::npos) << vst3.out;
    EXPECT_NE(lv2.out.find(report), std::string::npos) << lv2.out;
}

TEST_F(RenderLv2, BatchHasTheVst3BatchBitsAndReportsTheFileThatFails) {
    fs::create_directories(dir.path() / "in");
    const std::vector<std::string> names = {"a.wav", "b.flac", "c.aiff"};
    // The good files differ in channel count, sample rate and format, so settings carried over
    // from one file to another would not fit.
    ASSERT_TRUE(
        writeSound(dir / "in/a.wav", testSignal(2, 48000, 0.5, SF_FORMAT_WAV | SF_FORMAT_PCM_24)));
    ASSERT_TRUE(writeSound(dir / "in/b.flac",
                           testSignal(1, 44100, 0.4, SF_FORMAT_FLAC | SF_FORMAT_PCM_16)));
    ASSERT_TRUE(
        writeSound(dir / "in/c.aiff", testSignal(3, 96000, 0.3, SF_FORMAT_AIFF | SF_FORMAT_FLOAT)));
    // Text under a .wav name, which cannot be opened as sound. It stands second in the arguments,
    // so good files follow the failure and must still be rendered.
    std::ofstream(dir / "in/bad.wav") << "not audio at all\n";
    auto batch = [&](const std::string& out, std::vector<std::string> plugin) {
        fs::create_directories(dir.path() / out);
        std::vector<std::string> args = {dir / "in/a.wav",
                                         dir / "in/bad.wav",
                                         dir / "in/b.flac",
                                         dir / "in/c.aiff",
                                         "--output-dir",
                                         dir / out,
                                         "-j",
                                         "3",
                                         "--automate",
                                         "Gain=0:6,0.3:-6",
                                         "--set",
                                         "Cutoff=3000"};
        // Empty for the VST 3 batch, so the two command lines differ only in the output directory
        // and the plug-in.
        args.insert(args.end(), plugin.begin(), plugin.end());
        return runRender(args, scratch);
    };
    RunResult vst3 = batch("vst3", {});
    RunResult lv2 = batch("lv2", {"--plugin", HS1_LV2_BUNDLE});
    // One unreadable file makes the whole batch exit with 1, so 1 is the expected result here. The
    // checks are not fatal, and the good files are still compared.
    EXPECT_EQ(vst3.exitCode, 1) << vst3.err;
    EXPECT_EQ(lv2.exitCode, 1) << lv2.err;
    EXPECT_NE(lv2.err.find("1 of 4 files failed"), std::string::npos) << lv2.err;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        expectSameBits(dir / ("lv2/" + name), dir / ("vst3/" + name));
    }
}

// What the pipeline reports comes through LV2 too: a value held to its
// range, non-finite input, and clipping in a 16-bit output.
TEST_F(RenderLv2, ReportsAsTheVst3Render) {
    Sound sound = testSignal(2, 48000, 0.5, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // Samples are interleaved: with two channels, index 1001 is frame 500 (1001 / 2), second
    // channel. At 48000 Hz that is 500 / 48000 = 0.0104167 s, the place the report must name.
    sound.samples[1001] = std::numeric_limits<float>::quiet_NaN();
    // Replaces the three-channel file from SetUp.
    ASSERT_TRUE(writeSound(input, sound));
    const std::string shortInput = dir / "short.wav";
    // Clipping needs an integer format, as float holds values beyond full scale. The NaN report
    // needs the float file, since 16-bit samples cannot store a NaN.
    sound.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    ASSERT_TRUE(writeSound(shortInput, sound));
    const struct {
        std::string input;
        const char* report;
    } runs[] = {
        {input, "Gain=25 lies outside its range; using 20 dB"},
        {input, "1 input sample is not finite (NaN or infinite), the first at frame 500 "
                "(0.0104167 s) of channel 2"},
        {shortInput, "samples went beyond full scale and were clipped"},
    };
    for (const auto& run : runs) {
        // Gain is held to 20 dB, a factor of 10 in amplitude, and the low cutoff lets the shelf
        // raise nearly the whole spectrum, which drives the 16-bit render into clipping. These are
        // warnings, so the exit code stays 0.
        RunResult lv2 = runRender({run.input, "-o", dir / "lv2.wav", "--plugin", HS1_LV2_BUNDLE,
                                   "--set", "Gain=25", "--set", "Cutoff=100"},
                                  scratch);
        EXPECT_EQ(lv2.exitCode, 0) << lv2.err;
        EXPECT_NE(lv2.err.find(run.report), std::string::npos) << run.report << "\n" << lv2.err;
    }
}

TEST_F(RenderLv2, RefusesWhatItCannotDo) {
    RunResult unknown = runRender(
        {input, "-o", dir / "x.wav", "--plugin", HS1_LV2_BUNDLE, "--set", "Q=2"}, scratch);
    // Bad arguments exit with 2, apart from the 1 of a batch in which a file failed.
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("unknown parameter 'Q'; the plug-in has: Cutoff, Gain"),
              std::string::npos)
        << unknown.err;
    // 3 lies within Gain's range, so only the unit can be the reason for the refusal.
    RunResult noUnit = runRender(
        {input, "-o", dir / "x.wav", "--plugin", HS1_LV2_BUNDLE, "--set", "Gain=3Hz"}, scratch);
    EXPECT_EQ(noUnit.exitCode, 2);
    EXPECT_NE(noUnit.err.find("a number in dB"), std::string::npos) << noUnit.err;
    // Both refused runs name the same output, so this one check covers them both.
    EXPECT_FALSE(fs::exists(dir.path() / "x.wav"));
}

// The response is measured through the LV2 processor, and its figures and
// plot are the VST 3 plug-in's to the byte.
TEST_F(RenderLv2, ResponseIsTheVst3Response) {
    expectTheVst3Response({"--plugin", HS1_LV2_BUNDLE}, dir, scratch);
}

TEST_F(RenderLv2, InfoListsThePortsWithTheirUnits) {
    RunResult info =
        runRender({input, "-o", dir / "x.wav", "--plugin", HS1_LV2_BUNDLE, "--info"}, scratch);
    EXPECT_EQ(info.exitCode, 0) << info.err;
    // The column padding is part of the match: symbol, name, then range and default. A change to
    // the layout of `--info` has to be made here too.
    for (const char* line : {"cutoff     Cutoff     20 to 20000 Hz, default 1000 Hz",
                             "gain       Gain       -20 to 20 dB, default 0 dB"}) {
        EXPECT_NE(info.out.find(line), std::string::npos) << line << "\n" << info.out;
    }
}

} // namespace
