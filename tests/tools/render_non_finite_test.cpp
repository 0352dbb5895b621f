// SPDX-License-Identifier: MIT
// A NaN or an infinity in the input file: the plug-in gets it as a host would
// hand it over and recovers at its next block; the file gets silence where its
// format cannot hold what came out, and stderr says where the first one was.
#include <gtest/gtest.h>

#include <math.h>

#include <limits>
#include <string>
#include <vector>

#include "render_runner.h"
#include "sound_file.h"
#include "temp_dir.h"

namespace {

constexpr int rate = 48000;
constexpr int block = 256;
constexpr size_t nanAt = 1000;
constexpr size_t infAt = 9000;

struct NonFiniteInput : ::testing::Test {
    void SetUp() override {
        clean = testSignal(1, rate, 0.5, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        Sound bad = clean;
        bad.samples[nanAt] = std::numeric_limits<float>::quiet_NaN();
        bad.samples[infAt] = std::numeric_limits<float>::infinity();
        ASSERT_TRUE(writeSound(dir / "clean.wav", clean));
        ASSERT_TRUE(writeSound(dir / "bad.wav", bad));
    }

    Sound clean;
    TempDir dir;
    TempDir scratch;
};

// The first sample of the block after the one that holds `at`.
size_t nextBlock(size_t at) {
    return (at / block + 1) * block;
}

TEST_F(NonFiniteInput, FloatOutputIsFiniteAgainFromTheNextBlockOn) {
    const std::vector<std::string> settings = {"--set", "Gain=6", "--block", "256", "--float"};
    std::vector<std::string> args = {dir / "bad.wav", "-o", dir / "bad-out.wav"};
    args.insert(args.end(), settings.begin(), settings.end());
    RunResult run = runRender(args, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("2 input samples are not finite (NaN or infinite), the first at "
                           "frame 1000 (0.0208333 s) of channel 1"),
              std::string::npos)
        << run.err;
    args = {dir / "clean.wav", "-o", dir / "clean-out.wav"};
    args.insert(args.end(), settings.begin(), settings.end());
    ASSERT_EQ(runRender(args, scratch).exitCode, 0);

    Sound out;
    Sound reference;
    ASSERT_TRUE(readSound(dir / "bad-out.wav", out));
    ASSERT_TRUE(readSound(dir / "clean-out.wav", reference));
    ASSERT_EQ(out.samples.size(), clean.samples.size());
    for (size_t i = 0; i < out.samples.size(); ++i) {
        const bool lost =
            (i >= nanAt && i < nextBlock(nanAt)) || (i >= infAt && i < nextBlock(infAt));
        if (i < nanAt) {
            ASSERT_EQ(out.samples[i], reference.samples[i]) << "sample " << i;
        } else if (!lost) {
            ASSERT_TRUE(isfinite(out.samples[i])) << "sample " << i;
        }
    }
    // The filter restarted from silence: different from the clean render for a while only.
    EXPECT_NE(out.samples[nextBlock(nanAt)], reference.samples[nextBlock(nanAt)]);
}

class NonFiniteIntoFormat : public NonFiniteInput,
                            public ::testing::WithParamInterface<const char*> {};

// The encoders never see a NaN: before this, one took the whole program down.
TEST_P(NonFiniteIntoFormat, BecomesSilenceThatTheFileCanHold) {
    const std::string output = dir / (std::string("out") + GetParam());
    RunResult run = runRender({dir / "bad.wav", "-o", output, "--block", "256"}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("non-finite output samples are silence in " + output), std::string::npos)
        << run.err;
    Sound out;
    ASSERT_TRUE(readSound(output, out));
    ASSERT_EQ(out.frames(), clean.frames());
    for (size_t i = 0; i < out.samples.size(); ++i) {
        ASSERT_TRUE(isfinite(out.samples[i])) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, NonFiniteIntoFormat, ::testing::Values(".ogg", ".opus", ".mp3"),
                         [](const ::testing::TestParamInfo<const char*>& test) {
                             return std::string(test.param + 1);
                         });

} // namespace
