// SPDX-License-Identifier: MIT
// hs1-render's CLAP layouts, seen through the CLAP host tests' fixture,
// whose channel c comes out as c + 1 times its input: a stereo file goes
// through one stereo instance (its right channel doubled), a mono file and
// a wider one through mono instances, the mono layout selected (every
// channel as it came in).
#include <gtest/gtest.h>

#include <string>

#include "render_runner.h"
#include "sound_file.h"
#include "temp_dir.h"

namespace {

struct Layout {
    int channels;
    bool oneStereoInstance;
};

TEST(RenderClapLayout, StereoFilesInOneStereoInstanceOthersInMonoOnes) {
    const Layout layouts[] = {{1, false}, {2, true}, {3, false}};
    TempDir dir;
    TempDir scratch;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(std::to_string(layout.channels) + " channels");
        Sound input = testSignal(layout.channels, 48000, 0.2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        ASSERT_TRUE(writeSound(dir / "in.wav", input));
        for (const char* jobs : {"1", "4"}) {
            RunResult run = runRender({dir / "in.wav", "-o", dir / "out.wav", "--float", "-j", jobs,
                                       "--block", "100", "--plugin", HS1_CLAP_FIXTURE},
                                      scratch);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            Sound output;
            ASSERT_TRUE(readSound(dir / "out.wav", output));
            ASSERT_EQ(output.samples.size(), input.samples.size());
            size_t wrong = 0;
            for (size_t i = 0; i < input.samples.size(); ++i) {
                const bool right = layout.oneStereoInstance && i % 2 == 1;
                wrong += output.samples[i] != (right ? 2 : 1) * input.samples[i];
            }
            EXPECT_EQ(wrong, 0u) << "with -j " << jobs;
        }
    }
}

} // namespace
