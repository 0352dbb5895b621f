// SPDX-License-Identifier: MIT
// What every plug-in format's render through hs1-render is held to against
// the VST 3 render: one table of settings, automation lanes, block sizes and
// core counts, a float render of a file through one format, and the
// response measured through one.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_runner.h"
#include "temp_dir.h"

struct FormatCase {
    const char* what;
    std::vector<std::string> options;
};

// Automation changes every block's settings; -j 4 runs each instance on a
// thread of its own, -j 1 runs them in turn. For inputs of 2 s or more.
inline const FormatCase formatCases[] = {
    {"automation on one core",
     {"-j", "1", "--automate", "Gain=0:-12,2s:12", "--automate", "Cutoff=0:200,1:8kHz,2:300",
      "--block", "128"}},
    {"automation on four cores",
     {"-j", "4", "--automate", "Gain=0:-12,2s:12", "--automate", "Cutoff=0:200,1:8kHz,2:300",
      "--block", "128"}},
    {"settings with unit words", {"-j", "4", "--set", "Cutoff=2kHz", "--set", "Gain=6dB"}},
    {"a setting and a lane, odd blocks",
     {"-j", "2", "--set", "Gain=-9", "--automate", "Cutoff=0:20000,2s:20", "--block", "1000"}},
    {"values beyond the range, held to it",
     {"--set", "Cutoff=30kHz", "--automate", "Gain=0:-40,2:40"}},
};

// `input` into `output` as 32-bit float, through the plug-in `plugin` names
// (empty: the VST 3 default) with `options`.
inline RunResult renderFloat(const std::string& input, const std::string& output,
                             const std::vector<std::string>& plugin,
                             const std::vector<std::string>& options, const TempDir& scratch) {
    std::vector<std::string> args = {input, "-o", output, "--float"};
    args.insert(args.end(), plugin.begin(), plugin.end());
    args.insert(args.end(), options.begin(), options.end());
    return runRender(args, scratch);
}

// The response measured through the plug-in `plugin` names: its figures and
// plot are the VST 3 plug-in's to the byte. The plot goes into `dir`.
inline void expectTheVst3Response(const std::vector<std::string>& plugin, const TempDir& dir,
                                  const TempDir& scratch) {
    std::vector<std::string> args = {
        "--response", dir / "response.svg", "--set", "Cutoff=3kHz", "--set", "Gain=-8", "--rate",
        "44100"};
    RunResult vst3 = runRender(args, scratch);
    ASSERT_EQ(vst3.exitCode, 0) << vst3.err;
    const std::string vst3Plot = fileText(dir / "response.svg");
    args.insert(args.end(), plugin.begin(), plugin.end());
    RunResult other = runRender(args, scratch);
    ASSERT_EQ(other.exitCode, 0) << other.err;
    EXPECT_NE(other.out.find("analog shelf"), std::string::npos) << other.out;
    EXPECT_EQ(other.out, vst3.out);
    EXPECT_EQ(fileText(dir / "response.svg"), vst3Plot);
}
