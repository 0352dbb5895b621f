// SPDX-License-Identifier: MIT
// A disk that fills up while hs1-render writes, early, in the middle, in the
// encoder's last writes or at close, in every output format: a non-zero exit,
// a message with the file and the cause, the old output byte for byte as it
// was, and no temporary file; in a batch, the other files written all the same.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "render_runner.h"
#include "sound_file.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct FailingDisk {
    FailingDisk(const std::string& path, const std::string& after) {
        setenv("LD_PRELOAD", HS1_FAILING_WRITE, 1);
        // A sanitizer runtime wants to be first; the shim only wraps libc.
        setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
        setenv("HS1_FAIL_PATH", path.c_str(), 1);
        setenv("HS1_FAIL_AFTER", after.c_str(), 1);
    }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;
    ~FailingDisk() {
        unsetenv("LD_PRELOAD");
        unsetenv("ASAN_OPTIONS");
        unsetenv("HS1_FAIL_PATH");
        unsetenv("HS1_FAIL_AFTER");
    }
};

class RenderWriteFailure : public ::testing::TestWithParam<const char*> {
  protected:
    TempDir dir;
    TempDir scratch;
};

TEST_P(RenderWriteFailure, LeavesTheOldFileAsItWas) {
    const std::string extension = GetParam();
    ASSERT_TRUE(
        writeSound(dir / "in.wav", testSignal(2, 48000, 1.0, SF_FORMAT_WAV | SF_FORMAT_PCM_16)));
    // The old output: a render at another gain, the same kind of file.
    const std::string output = dir / ("out" + extension);
    RunResult first = runRender({dir / "in.wav", "-o", output, "--set", "Gain=-6"}, scratch);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string old = fileText(output);
    const auto size = static_cast<long long>(old.size());
    const std::vector<std::string> before = listing(dir.path());

    // The temporary file is ".out.EXT.PID-N.tmp" beside the output.
    const std::string temporary = "/.out" + extension + ".";
    for (const std::string& after : {std::string("0"), std::to_string(size / 2),
                                     std::to_string(size - 64), std::string("close")}) {
        SCOPED_TRACE("writes fail after " + after + " bytes");
        RunResult run;
        {
            FailingDisk disk(temporary, after);
            run = runRender({dir / "in.wav", "-o", output, "--set", "Gain=6"}, scratch);
        }
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("cannot write " + output + ": No space left on device"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(fileText(output) == old) << "the old output changed";
        EXPECT_EQ(listing(dir.path()), before);
    }
}

// One file of a batch meets the full disk halfway: it is reported and left
// out, and every other file is written as a render of it alone writes it, on
// fewer cores than files (the files taking turns on the workers, chunk by
// chunk) and on more (each file's steps overlapped).
TEST(RenderBatchWriteFailure, LeavesOutTheFileThatCannotBeWrittenAndWritesTheOthers) {
    TempDir dir;
    TempDir scratch;
    const std::vector<std::string> names = {"a.wav", "b.wav", "c.wav", "d.wav"};
    fs::create_directories(dir.path() / "in");
    fs::create_directories(dir.path() / "alone");
    std::vector<std::string> inputs;
    for (const std::string& name : names) {
        inputs.push_back(dir / ("in/" + name));
        ASSERT_TRUE(
            writeSound(inputs.back(), testSignal(2, 48000, 1.0, SF_FORMAT_WAV | SF_FORMAT_PCM_16)));
        ASSERT_EQ(runRender({inputs.back(), "-o", dir / ("alone/" + name)}, scratch).exitCode, 0);
    }
    for (const char* cores : {"2", "8"}) {
        SCOPED_TRACE(std::string("-j ") + cores);
        const std::string out = dir / ("out" + std::string(cores) + "/");
        fs::create_directories(out);
        std::vector<std::string> args = inputs;
        args.insert(args.end(), {"-o", out, "-j", cores});
        RunResult run;
        {
            FailingDisk disk("/.b.wav.", "100000"); // b.wav's temporary file, of 192 kB
            run = runRender(args, scratch);
        }
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("cannot write " + out + "b.wav: No space left on device"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("1 of 4 files failed"), std::string::npos) << run.err;
        EXPECT_EQ(listing(out), (std::vector<std::string>{"a.wav", "c.wav", "d.wav"}));
        for (const char* name : {"a.wav", "c.wav", "d.wav"}) {
            EXPECT_TRUE(fileText(out + name) == fileText(dir / (std::string("alone/") + name)))
                << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderWriteFailure,
                         ::testing::Values(".wav", ".rf64", ".w64", ".aiff", ".caf", ".flac",
                                           ".ogg", ".opus", ".mp3"),
                         [](const ::testing::TestParamInfo<const char*>& test) {
                             return std::string(test.param + 1);
                         });

} // namespace
