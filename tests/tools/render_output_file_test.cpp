// SPDX-License-Identifier: MIT
// What becomes of the output file itself: a render of no audio, the mode of a
// file it replaces, and what a killed run left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

// Runs the renderer as a child process against prepared directories, then judges it by what is on
// disk and by its exit code and stderr. Each test keeps its inputs and outputs in `dir`, while
// `scratch` takes the captured stdout and stderr, so a listing of `dir` taken before and after a
// run differs only by what the renderer did there. Old outputs, links and leftovers must therefore
// be in place before the listing or the run they are meant for.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100600 becomes 0600. After a failed stat the zeroed struct gives 0.
    return status.st_mode & 07777;
}

struct EmptyCase {
    const char* extension;
    bool written; // else refused, clearly
};

void PrintTo(const EmptyCase& c, std::ostream* os) {
    *os << c.extension;
}

class RenderOfNoAudio : public ::testing::TestWithParam<EmptyCase> {
  protected:
    TempDir dir;
    TempDir scratch;
};

TEST_P(RenderOfNoAudio, IsAReadableEmptyFileOrARefusal) {
    ASSERT_TRUE(writeSound(dir / "empty.wav", {2, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {}}));
    const std::string output = dir / (std::string("out") + GetParam().extension);
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // listing and the render.
    std::ofstream(output) << "the old output";
    const std::vector<std::string> before = listing(dir.path());
    RunResult run = runRender({dir / "empty.wav", "-o", output}, scratch);
    if (GetParam().written) {
        ASSERT_EQ(run.exitCode, 0) << run.err;
        Sound back;
        ASSERT_TRUE(readSound(output, back));
        EXPECT_EQ(back.frames(), 0u);
        EXPECT_EQ(back.channels, 2);
    } else {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("cannot write " + output + ": the input holds no audio"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(fileText(output), "the old output");
    }
    // The output's name was there beforehand, so both outcomes must leave the same listing; a
    // temporary file left behind would show here.
    EXPECT_EQ(listing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderOfNoAudio,
                         ::testing::Values(EmptyCase{".wav", true}, EmptyCase{".rf64", true},
                                           EmptyCase{".w64", true}, EmptyCase{".aiff", true},
                                           EmptyCase{".caf", true}, EmptyCase{".ogg", true},
                                           EmptyCase{".flac", false}, EmptyCase{".opus", false},
                                           EmptyCase{".mp3", false}),
                         [](const ::testing::TestParamInfo<EmptyCase>& test) {
                             // Skips the dot, which a gtest name may not contain: ".wav" becomes
                             // "wav".
                             return std::string(test.param.extension + 1);
                         });

class RenderOutputFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(writeSound(dir / "in.wav",
                               testSignal(1, 48000, 0.1, SF_FORMAT_WAV | SF_FORMAT_PCM_16)));
    }
    TempDir dir;
    TempDir scratch;
};

TEST_F(RenderOutputFile, AReplacedFileKeepsItsModeAndOwnersANewOneTakesTheUmask) {
    const std::string output = dir / "out.wav";
    std::ofstream(output) << "private";
    // Set explicitly, since the stream's own mode depends on the umask; under a umask of 022 a
    // fresh file would get 0644 and fail the check below.
    ASSERT_EQ(chmod(output.c_str(), 0600), 0);
    // Root may keep the owner and group too; others keep what they may set.
    const bool root = geteuid() == 0;
    if (root) {
        // Two different ids, neither of them root's 0, so that swapped or lost ownership shows.
        ASSERT_EQ(chown(output.c_str(), 54321, 54322), 0);
    }
    ASSERT_EQ(runRender({dir / "in.wav", "-o", output}, scratch).exitCode, 0);
    EXPECT_EQ(modeOf(output), 0600u);
    if (root) {
        struct stat status {};
        ASSERT_EQ(stat(output.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 54321u);
        EXPECT_EQ(status.st_gid, 54322u);
    }

    // The child inherits this mask: 0666 without 027 is 0640.
    const mode_t saved = umask(027);
    RunResult run = runRender({dir / "in.wav", "-o", dir / "new.wav"}, scratch);
    // Restored before the assertion, which returns on failure and would leave the mask set for
    // later tests in this process.
    umask(saved);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(modeOf(dir / "new.wav"), 0640u);
}

// SIGKILL runs no handler: the next run that writes the output removes what
// the killed one left, and only that (a live process's file stays).
TEST_F(RenderOutputFile, ALeftoverOfAKilledRunGoesWithTheNextRun) {
    const std::string gone = dir / ".out.wav.999999999-0.tmp"; // no such process
    // The parent of the test process serves as the live owner, as it is still running during the
    // render.
    const std::string live = dir / (".out.wav." + std::to_string(getppid()) + "-0.tmp");
    // The same dead process id as in `gone`, so only the output's name can spare this file.
    const std::string other = dir / ".other.wav.999999999-0.tmp";
    for (const std::string& path : {gone, live, other}) {
        std::ofstream(path) << "partial";
    }
    ASSERT_EQ(runRender({dir / "in.wav", "-o", dir / "out.wav"}, scratch).exitCode, 0);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));
}

} // namespace

namespace {

// The input named as the output, one way or another: refused before anything
// is written, unless --in-place asks for it.
TEST(RenderInPlace, TheInputIsNeverTheOutputUnlessAsked) {
    TempDir dir;
    TempDir scratch;
    // The directory must exist for "sub/../x.wav" to resolve.
    fs::create_directories(dir.path() / "sub");
    const std::string input = dir / "x.wav";
    ASSERT_TRUE(writeSound(input, testSignal(1, 48000, 0.1, SF_FORMAT_WAV | SF_FORMAT_PCM_16)));
    fs::create_symlink(input, dir / "link.wav");
    // A hard link resolves to a path of its own, so comparing resolved paths would not reveal it;
    // the two names share only device and inode.
    fs::create_hard_link(input, dir / "hard.wav");
    const std::string original = fileText(input);
    const std::vector<std::string> before = listing(dir.path());
    for (const std::string& output :
         {dir / "./x.wav", dir / "sub/../x.wav", dir / "link.wav", dir / "hard.wav"}) {
        SCOPED_TRACE(output);
        // A gain of 6 dB changes the samples, so an overwritten input could not pass for the
        // original as it might at 0 dB.
        RunResult run = runRender({input, "-o", output, "--set", "Gain=6"}, scratch);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("is the input " + input + ", the same file"), std::string::npos)
            << run.err;
        // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
        EXPECT_TRUE(fileText(input) == original);
        EXPECT_EQ(listing(dir.path()), before);
    }
    // Named relative to the working directory, as users type it.
    RunResult relative = runRender({input, "-o", "./" + fs::relative(input).string()}, scratch);
    EXPECT_EQ(relative.exitCode, 2) << relative.err;

    // Comes last because it changes the input that the checks above compare with `original`.
    RunResult run = runRender({input, "-o", input, "--set", "Gain=6", "--in-place"}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fileText(input) == original);
}

} // namespace
