// SPDX-License-Identifier: MIT
// hs1-render's failures as a user meets them: a non-zero exit, a message
// that names the problem, and no output file, whole or partial, left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "render_runner.h"
#include "sound_file.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the program with one faulty command line per case and checks how it fails. Each case pairs
// arguments with a piece of the expected message. The fixture fills a directory with good and bad
// inputs, broken bundles and an empty output directory, then records its listing. The single test
// body turns the "@" arguments into paths in that directory, runs the program, and compares exit
// code, message, stdout and the listing afterwards. A new case usually needs just a table entry,
// plus a file in SetUp if it depends on one.
struct ErrorCase {
    const char* name;
    std::vector<std::string> args; // "@" stands for the test's directory
    const char* message;           // a part of what stderr must say
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

// A new fixture is built for every case, so each starts from a freshly filled directory and cannot
// see what another case left.
class RenderErrors : public ::testing::TestWithParam<ErrorCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(
            writeSound(dir / "in.wav", testSignal(1, 48000, 0.1, SF_FORMAT_WAV | SF_FORMAT_FLOAT)));
        // Has an audio extension but plain text inside, so the failure has to come from reading
        // the content and not from the name.
        std::ofstream(dir / "notes.wav") << "not audio at all\n";
        // A second valid input for the cases that pass several files. Its name differs from
        // in.wav, so those cases do not run into the duplicate-name error instead.
        ASSERT_TRUE(writeSound(dir / "in44.wav",
                               testSignal(1, 44100, 0.1, SF_FORMAT_WAV | SF_FORMAT_PCM_16)));
        // A bundle whose binary is no loadable module, and one with no binary.
        fs::create_directories(dir.path() / "broken.vst3/Contents/x86_64-linux");
        // The directory layout and the binary's name follow the VST 3 bundle convention for 64-bit
        // x86 Linux, so the loader gets as far as opening the file.
        std::ofstream(dir / "broken.vst3/Contents/x86_64-linux/broken.so") << "garbage";
        fs::create_directories(dir.path() / "empty.vst3/Contents");
        // Exists so that the duplicate-name case has a real directory to write into and fails for
        // the names alone.
        fs::create_directories(dir.path() / "outputs");
        // Must stay the last step: anything created after it would look like a file left behind by
        // the program.
        before = listing(dir.path());
    }

    TempDir dir;
    // Kept apart from `dir`, so that whatever the runner puts here does not show up in the listing
    // that is compared.
    TempDir scratch;
    std::vector<std::string> before;
};

TEST_P(RenderErrors, FailWithAClearMessageAndLeaveNoOutput) {
    std::vector<std::string> args;
    // Taken by value because the loop rewrites it, while the parameter itself is const.
    for (std::string arg : GetParam().args) {
        // "@out.wav" becomes out.wav inside the test's directory, and a bare "@" the directory
        // itself. An empty argument passes through unchanged, since element 0 of an empty
        // std::string is the null character.
        if (arg[0] == '@') {
            arg = dir / arg.substr(1);
        }
        args.push_back(arg);
    }
    RunResult run = runRender(args, scratch);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // Errors belong on stderr alone, so a failed run must print nothing to stdout.
    EXPECT_EQ(run.out, "");
    // Neither the output nor a temporary file of it.
    EXPECT_EQ(listing(dir.path()), before);
}

// Several cases also fix the order of the checks. TwoInputsOfOneName passes @elsewhere/in.wav,
// which SetUp never creates, and still expects the complaint about equal names, not about a
// missing file.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderErrors,
    ::testing::Values(
        ErrorCase{"MissingInput", {"@missing.wav", "-o", "@out.wav"}, "no such file: "},
        ErrorCase{"InputIsNotAudio", {"@notes.wav", "-o", "@out.wav"}, "cannot read "},
        ErrorCase{"OutputExtensionNamesNoFormat",
                  {"@in.wav", "-o", "@out.wav.bak"},
                  "out.wav.bak: its extension names no format; hs1-render writes .wav, "},
        ErrorCase{"OutputWithoutExtension", {"@in.wav", "-o", "@out"}, "names no format"},
        ErrorCase{"FloatSamplesIntoMp3",
                  {"@in.wav", "-o", "@out.mp3", "--float"},
                  "--float is for lossless outputs"},
        ErrorCase{"QualityOfALosslessOutput",
                  {"@in.wav", "-o", "@out.flac", "--quality", "0.5"},
                  "--quality is for lossy outputs"},
        ErrorCase{"QualityOutOfRange",
                  {"@in.wav", "-o", "@out.ogg", "--quality", "1.5"},
                  "--quality wants a number from 0 to 1, not '1.5'"},
        ErrorCase{"SeveralInputsIntoOneFile",
                  {"@in.wav", "@in44.wav", "-o", "@out.wav"},
                  "2 input files need a directory"},
        ErrorCase{"OutputDirectoryOfABatchMissing",
                  {"@in.wav", "@in44.wav", "-o", "@nowhere/"},
                  "cannot write into "},
        ErrorCase{"TwoInputsOfOneName",
                  {"@in.wav", "@elsewhere/in.wav", "-o", "@outputs"},
                  "two inputs are named in.wav"},
        ErrorCase{"OutputOverItsInput", {"@in.wav", "-o", "@"}, "would be its input"},
        ErrorCase{"OutputTwice", {"@in.wav", "-o", "@out.wav", "--output-dir", "@"}, "not both"},
        ErrorCase{"NoWorkers", {"@in.wav", "-o", "@out.wav", "-j", "0"}, "--jobs wants"},
        ErrorCase{
            "UnknownOption", {"@in.wav", "-o", "@out.wav", "--gain=6"}, "unknown option --gain=6"},
        ErrorCase{"OptionWithoutItsValue", {"@in.wav", "-o"}, "--output needs a value"},
        ErrorCase{"FlagWithAValue",
                  {"@in.wav", "-o", "@out.wav", "--float=yes"},
                  "--float takes no value"},
        ErrorCase{"BundleBinaryDoesNotLoad",
                  {"@in.wav", "-o", "@out.wav", "--plugin", "@broken.vst3"},
                  "cannot load the plug-in: cannot load "},
        ErrorCase{"BundleHoldsNoBinary",
                  {"@in.wav", "-o", "@out.wav", "--plugin", "@empty.vst3"},
                  "holds no module binary"},
        ErrorCase{"PluginPathMissing",
                  {"@in.wav", "-o", "@out.wav", "--plugin", "@nothing.vst3"},
                  "no plug-in at "},
        ErrorCase{"UnknownParameterListsTheKnownOnes",
                  {"@in.wav", "-o", "@out.wav", "--set", "Resonance=2"},
                  "unknown parameter 'Resonance'; the plug-in has: Cutoff, Gain"},
        ErrorCase{"UnknownAutomatedParameter",
                  {"@in.wav", "-o", "@out.wav", "--automate", "Q=0s:1"},
                  "unknown parameter 'Q'"},
        ErrorCase{"ValueIsNoNumber",
                  {"@in.wav", "-o", "@out.wav", "--set", "Gain=loud"},
                  "not a value Gain can take"},
        ErrorCase{"BreakpointWithoutValue",
                  {"@in.wav", "-o", "@out.wav", "--automate", "Gain=0s:0,1s"},
                  "'1s' is no breakpoint"},
        ErrorCase{"BreakpointsOutOfOrder",
                  {"@in.wav", "-o", "@out.wav", "--automate", "Gain=2s:0,1s:6"},
                  "comes before"},
        ErrorCase{"FloatSamplesIntoFlac",
                  {"@in.wav", "-o", "@out.flac", "--float"},
                  "hold no 1-channel 32-bit float audio"},
        ErrorCase{"OutputDirectoryMissing", {"@in.wav", "-o", "@nowhere/out.wav"}, "no directory "},
        ErrorCase{"InputWithoutOutput", {"@in.wav"}, "no output file"},
        ErrorCase{"BlockOfNoSamples", {"@in.wav", "-o", "@out.wav", "--block", "0"}, "--block"}),
    [](const ::testing::TestParamInfo<ErrorCase>& test) { return std::string(test.param.name); });

} // namespace
