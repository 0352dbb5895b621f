// SPDX-License-Identifier: MIT
// hs1-render on several files at once: each written as a render of it alone
// would write it, a file that fails reported and skipped, names checked
// before anything is rendered, and no temporary file left by Ctrl-C.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "render_runner.h"
#include "sound_file.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class RenderBatch : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "in");
        fs::create_directories(dir.path() / "out");
        fs::create_directories(dir.path() / "alone");
        ASSERT_TRUE(writeSound(dir / "in/a.wav",
                               testSignal(2, 48000, 0.5, SF_FORMAT_WAV | SF_FORMAT_PCM_24)));
        ASSERT_TRUE(writeSound(dir / "in/b.flac",
                               testSignal(1, 44100, 0.4, SF_FORMAT_FLAC | SF_FORMAT_PCM_16)));
        ASSERT_TRUE(writeSound(dir / "in/c.aiff",
                               testSignal(3, 96000, 0.3, SF_FORMAT_AIFF | SF_FORMAT_FLOAT)));
        ASSERT_TRUE(writeSound(dir / "in/d.ogg",
                               testSignal(2, 48000, 0.3, SF_FORMAT_OGG | SF_FORMAT_VORBIS)));
        std::ofstream(dir / "in/bad.wav") << "not audio at all\n";
    }

    TempDir dir;
    TempDir scratch;
};

TEST_F(RenderBatch, WritesEveryReadableFileAndReportsTheOneThatFails) {
    const std::vector<std::string> good = {"a.wav", "b.flac", "c.aiff", "d.ogg"};
    const std::vector<std::string> settings = {"--set", "Gain=6", "--set", "Cutoff=3000"};
    std::vector<std::string> args = {dir / "in/a.wav",
                                     dir / "in/bad.wav",
                                     dir / "in/b.flac",
                                     dir / "in/c.aiff",
                                     dir / "in/d.ogg",
                                     "-o",
                                     dir / "out/",
                                     "-j",
                                     "3"};
    args.insert(args.end(), settings.begin(), settings.end());
    RunResult run = runRender(args, scratch);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot read " + dir / "in/bad.wav"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("1 of 5 files failed"), std::string::npos) << run.err;
    EXPECT_EQ(listing(dir.path() / "out"),
              (std::vector<std::string>{"a.wav", "b.flac", "c.aiff", "d.ogg"}));

    // Each as it comes out of a render of that file alone.
    for (const std::string& name : good) {
        SCOPED_TRACE(name);
        std::vector<std::string> alone = {dir / ("in/" + name), "-o", dir / ("alone/" + name)};
        alone.insert(alone.end(), settings.begin(), settings.end());
        ASSERT_EQ(runRender(alone, scratch).exitCode, 0);
        Sound batch;
        Sound single;
        ASSERT_TRUE(readSound(dir / ("out/" + name), batch));
        ASSERT_TRUE(readSound(dir / ("alone/" + name), single));
        EXPECT_EQ(batch.format, single.format);
        EXPECT_EQ(batch.channels, single.channels);
        EXPECT_EQ(batch.rate, single.rate);
        ASSERT_EQ(batch.samples.size(), single.samples.size());
        if (name != "d.ogg") { // an encoder's output may vary with its state
            EXPECT_EQ(memcmp(batch.samples.data(), single.samples.data(),
                             batch.samples.size() * sizeof(float)),
                      0);
        }
    }
}

TEST_F(RenderBatch, RefusesAnOutputOfNoFormatBeforeRenderingAny) {
    std::ofstream(dir / "in/notes.txt") << "text\n";
    RunResult run =
        runRender({dir / "in/a.wav", dir / "in/notes.txt", "--output-dir", dir / "out"}, scratch);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("notes.txt: its extension names no format; hs1-render writes .wav"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(listing(dir.path() / "out").empty());
}

// Ctrl-C in the middle of a batch: the program ends, and of what it was
// writing nothing is left, neither temporary files nor partial outputs.
TEST_F(RenderBatch, InterruptedLeavesOnlyFinishedFiles) {
    std::vector<std::string> inputs;
    for (int i = 0; i < 4; ++i) {
        std::string name = dir / ("in/long" + std::to_string(i) + ".wav");
        ASSERT_TRUE(writeSound(name, testSignal(2, 48000, 20, SF_FORMAT_WAV | SF_FORMAT_PCM_16)));
        inputs.push_back(name);
    }
    // Process calls of one sample make the render slow enough to be caught.
    std::vector<std::string> args = inputs;
    for (const char* arg : {"-o", "", "-j", "2", "--block", "1"}) {
        args.push_back(*arg ? arg : dir / "out/");
    }
    pid_t child = spawnRender(args);
    ASSERT_NE(child, 0);

    auto temporaries = [&]() {
        int count = 0;
        for (const std::string& name : listing(dir.path() / "out")) {
            count += name.ends_with(".tmp");
        }
        return count;
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (temporaries() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Files share the two cores chunk by chunk: at least two are under way.
    EXPECT_GE(temporaries(), 2) << "the renders never started";
    ASSERT_EQ(kill(child, SIGINT), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;

    for (const std::string& name : listing(dir.path() / "out")) {
        EXPECT_FALSE(name.ends_with(".tmp")) << name;
        Sound finished;
        EXPECT_TRUE(readSound(dir / ("out/" + name), finished)) << name;
        EXPECT_EQ(finished.frames(), 20u * 48000u) << name;
    }
}

} // namespace
