// SPDX-License-Identifier: MIT
// Every number on the command line read by one rule: the value a render used,
// or the refusal (exit 2) that names the option and the text.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "render_runner.h"
#include "temp_dir.h"

namespace {

// Each row below becomes one test that runs the renderer as a separate command line and compares
// what it prints. The row's arguments follow a fixed set, and runRender returns the exit code
// together with both output streams. The expected exit code then picks the stream searched for the
// row's main text, while the warning is looked up on stderr in either case. All texts are matched
// as substrings, so a row can quote just the telling part of a message.
struct ValueCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* said; // on stdout for a render, on stderr for a refusal
    // Separate from said because a value out of range still renders: the row then expects the
    // value used on stdout and the complaint on stderr.
    const char* warning = "";
};

void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderValues : public ::testing::TestWithParam<ValueCase> {
  protected:
    // A new fixture is built for each row, so an out.wav from one row can't be seen by another.
    TempDir dir;
    TempDir scratch;
};

TEST_P(RenderValues, MeanWhatTheySay) {
    const ValueCase& c = GetParam();
    // A short demo signal, its rate in kHz.
    std::vector<std::string> args = {"-o", dir / "out.wav", "--rate", "8kHz"};
    // The row's arguments go after the fixed ones, so the single -o of OutputTwice is already the
    // second, while BlockTwice has to bring both of its own. RateInKilohertz adds nothing and
    // checks the fixed 8kHz.
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult run = runRender(args, scratch);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // Chosen by the expected code, not the actual one; after a mismatch the search still runs on
    // the stream the row was written for.
    const std::string& where = c.exitCode == 0 ? run.out : run.err;
    EXPECT_NE(where.find(c.said), std::string::npos) << where;
    EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
}

// Malformed text and out-of-range numbers part ways here: Gain=6x exits with 2, but Cutoff=1e9
// exits with 0, is limited to 20000 Hz and warns. The row names become test names, so they must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderValues,
    ::testing::Values(
        ValueCase{"PlusSign", {"--set", "Gain=+6"}, 0, "Gain 6 dB"},
        ValueCase{"LeadingSpace", {"--set", "Gain= 6"}, 2, "--set Gain= 6: ' 6' is not a value"},
        ValueCase{"Decibels", {"--set", "Gain=6dB"}, 0, "Gain 6 dB"},
        ValueCase{"Kilohertz", {"--set", "Cutoff=2kHz"}, 0, "Cutoff 2000 Hz"},
        ValueCase{"Exponent", {"--set", "Cutoff=1e3"}, 0, "Cutoff 1000 Hz"},
        ValueCase{"AboveTheRange",
                  {"--set", "Cutoff=1e9"},
                  0,
                  "Cutoff 20000 Hz",
                  "Cutoff=1e9 lies outside its range; using 20000 Hz"},
        ValueCase{
            "AutomatedAboveTheRange",
            {"--automate", "Cutoff=0s:1e9"},
            0,
            "Cutoff 20000 Hz",
            "Cutoff automation value 1e+09 lies outside its range; the plug-in gets 20000 Hz"},
        ValueCase{"AutomatedInKilohertz", {"--automate", "Cutoff=0s:2kHz"}, 0, "Cutoff 2000 Hz"},
        ValueCase{"Empty", {"--set", "Gain="}, 2, "--set Gain=: '' is not a value"},
        ValueCase{"Word", {"--set", "Gain=abc"}, 2, "'abc' is not a value Gain can take"},
        ValueCase{"TrailingLetter", {"--set", "Gain=6x"}, 2, "'6x' is not a value Gain can take"},
        ValueCase{"WrongUnit", {"--set", "Gain=6Hz"}, 2, "'6Hz' is not a value Gain can take"},
        ValueCase{"AutomatedTrailingLetter",
                  {"--automate", "Gain=0s:6x"},
                  2,
                  "--automate Gain: '6x' in '0s:6x' is no number"},
        ValueCase{"RateInKilohertz", {}, 0, "at 8000 Hz"},
        ValueCase{"EmptyQuality", {"--quality", ""}, 2, "--quality wants a number"},
        ValueCase{"BlockWithAWord", {"--block", "64x"}, 2, "--block wants a whole number"},
        ValueCase{"OutputTwice",
                  {"-o", "other.wav"},
                  2,
                  "--output is given more than once; it takes one value"},
        ValueCase{"BlockTwice",
                  {"--block", "64", "--block", "128"},
                  2,
                  "--block is given more than once"}),
    [](const ::testing::TestParamInfo<ValueCase>& test) { return std::string(test.param.name); });

} // namespace
