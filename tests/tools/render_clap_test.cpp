// SPDX-License-Identifier: MIT
// hs1-render through the CLAP module: the same bits as through the VST 3 and
// the LV2 bundles for any settings, automation, channel count (a stereo
// file in one stereo instance) and number of cores, the same response, and
// what a CLAP host sees of the plug-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_checks.h"
#include "render_runner.h"
#include "same_bits.h"
#include "sound_file.h"
#include "temp_dir.h"

namespace {

class RenderClap : public ::testing::Test {
  protected:
    // Renders `input` through each format with the same options, into
    // vst3.wav, lv2.wav (where hs1-render hosts LV2) and clap.wav.
    void renderAll(const std::vector<std::string>& options) {
        const std::vector<std::pair<std::string, std::vector<std::string>>> formats = {
            {"vst3.wav", {}},
#if defined(HS1_LV2_BUNDLE)
            {"lv2.wav", {"--plugin", HS1_LV2_BUNDLE}},
#endif
            {"clap.wav", {"--plugin", HS1_CLAP_MODULE}},
        };
        for (const auto& [output, plugin] : formats) {
            RunResult run = renderFloat(input, dir / output, plugin, options, scratch);
            ASSERT_EQ(run.exitCode, 0) << output << ": " << run.err;
        }
    }

    TempDir dir;
    TempDir scratch;
    std::string input = dir / "input.wav";
};

TEST_F(RenderClap, SameBitsAsTheVst3AndLv2Renders) {
    for (int channels : {1, 2, 3}) {
        ASSERT_TRUE(
            writeSound(input, testSignal(channels, 48000, 2.5, SF_FORMAT_WAV | SF_FORMAT_FLOAT)));
        for (const FormatCase& test : formatCases) {
            SCOPED_TRACE(std::string(test.what) + ", " + std::to_string(channels) + " channels");
            renderAll(test.options);
            expectSameBits(dir / "clap.wav", dir / "vst3.wav");
#if defined(HS1_LV2_BUNDLE)
            expectSameBits(dir / "clap.wav", dir / "lv2.wav");
#endif
        }
    }
}

// The settings report names the values as the VST 3 render's does; a
// parameter answers to its name in any case.
TEST_F(RenderClap, ReportsTheSettingsAsTheVst3Render) {
    ASSERT_TRUE(writeSound(input, testSignal(2, 44100, 0.3, SF_FORMAT_WAV | SF_FORMAT_PCM_24)));
    RunResult vst3 = runRender(
        {input, "-o", dir / "vst3.wav", "--set", "Cutoff=3000", "--automate", "Gain=0:3,1:-3"},
        scratch);
    ASSERT_EQ(vst3.exitCode, 0) << vst3.err;
    RunResult clap = runRender({input, "-o", dir / "clap.wav", "--plugin", HS1_CLAP_MODULE, "--set",
                                "cutoff=3000", "--automate", "GAIN=0:3,1:-3"},
                               scratch);
    ASSERT_EQ(clap.exitCode, 0) << clap.err;
    expectSameBits(dir / "clap.wav", dir / "vst3.wav");
    const std::string report = "(Cutoff 3000 Hz, Gain 3 dB, automated)";
    EXPECT_NE(vst3.out.find(report), std::string::npos) << vst3.out;
    EXPECT_NE(clap.out.find(report), std::string::npos) << clap.out;
}

// Measured through a mono CLAP instance: the VST 3 figures and plot to the byte.
TEST_F(RenderClap, ResponseIsTheVst3Response) {
    expectTheVst3Response({"--plugin", HS1_CLAP_MODULE}, dir, scratch);
}

// The parameters by their VST 3 ids with the plug-in's own texts, and both
// layouts, the stereo one current.
TEST_F(RenderClap, InfoShowsWhatAClapHostSees) {
    RunResult info = runRender({"--plugin", HS1_CLAP_MODULE, "--info"}, scratch);
    EXPECT_EQ(info.exitCode, 0) << info.err;
    for (const char* line :
         {"Id          com.kelvaran.tl_example_fx_hs1", "Cutoff, id 1784049613, automatable\n",
          "range   20.00 Hz (20) .. 20000.00 Hz (20000)", "Gain, id 1751840511, automatable\n",
          "range   -20.00 dB (-20) .. 20.00 dB (20)", "2 in, 2 out", "1 in, 1 out",
          "2 channels, stereo, main"}) {
        EXPECT_NE(info.out.find(line), std::string::npos) << line << "\n" << info.out;
    }
}

} // namespace
