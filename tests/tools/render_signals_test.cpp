// SPDX-License-Identifier: MIT
// Ways a run can end early or be starved: every signal that ends the program
// and can be caught, in one render and in a batch; inputs that are no regular
// file; a batch under a low limit on open files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "render_runner.h"
#include "sound_file.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct SignalCase {
    int number;
    bool batch;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << strsignal(c.number) << (c.batch ? " in a batch" : " in one render");
}

// A sanitizer's runtime takes the faults over after our handler has run: it
// reports, then aborts or exits instead of ending by the signal. How the
// process ends is then its doing; the temporary files are still ours.
bool sanitizerHandles([[maybe_unused]] int number) {
#if defined(HS1_SANITIZED)
    return number == SIGSEGV || number == SIGBUS || number == SIGFPE;
#else
    return false;
#endif
}

int countTemporaries(const fs::path& directory) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(directory)) {
        count += entry.path().filename().string().ends_with(".tmp");
    }
    return count;
}

class RenderSignals : public ::testing::TestWithParam<SignalCase> {
  protected:
    // Two long inputs for all cases; process calls of one sample make the
    // render slow enough to be caught in the middle.
    static void SetUpTestSuite() {
        inputs = std::make_unique<TempDir>();
        for (const char* name : {"a.wav", "b.wav"}) {
            ASSERT_TRUE(writeSound(*inputs / name,
                                   testSignal(2, 48000, 20, SF_FORMAT_WAV | SF_FORMAT_PCM_16)));
        }
        // The faults' default action dumps core: none for these runs.
        struct rlimit none {};
        setrlimit(RLIMIT_CORE, &none);
    }
    static void TearDownTestSuite() { inputs.reset(); }

    static std::unique_ptr<TempDir> inputs;
    TempDir out;
};

std::unique_ptr<TempDir> RenderSignals::inputs;

TEST_P(RenderSignals, EndTheRunAndLeaveNoTemporaryFile) {
    const SignalCase& c = GetParam();
    std::vector<std::string> args = {*inputs / "a.wav"};
    if (c.batch) {
        args.insert(args.end(), {*inputs / "b.wav", "-o", out / "", "-j", "2"});
    } else {
        args.insert(args.end(), {"-o", out / "a.wav"});
    }
    args.insert(args.end(), {"--block", "1"});
    pid_t child = spawnRender(args);
    ASSERT_NE(child, 0);

    const int writing = c.batch ? 2 : 1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (countTemporaries(out.path()) < writing && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(countTemporaries(out.path()), writing) << "the renders never started";
    ASSERT_EQ(kill(child, c.number), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (sanitizerHandles(c.number)) {
        EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) != 0) << "status " << status;
    } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.number) << "status " << status;
    }
    EXPECT_EQ(countTemporaries(out.path()), 0);
    EXPECT_TRUE(fs::is_empty(out.path()));
}

std::vector<SignalCase> endingSignals() {
    std::vector<SignalCase> cases;
    for (int number : {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                       SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                       SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS}) {
        cases.push_back({number, false});
        cases.push_back({number, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Caught, RenderSignals, ::testing::ValuesIn(endingSignals()),
                         [](const ::testing::TestParamInfo<SignalCase>& test) {
                             return std::string(sigabbrev_np(test.param.number)) +
                                    (test.param.batch ? "InABatch" : "InOneRender");
                         });

// A pipe or a device would be read twice, once for its length: refused, at
// once, instead of a wait for a writer that never comes.
TEST(RenderInputs, ThatAreNoRegularFileAreRefusedWithoutAWait) {
    TempDir dir;
    TempDir scratch;
    const std::string pipe = dir / "pipe.wav";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& input : {pipe, std::string("/dev/zero")}) {
        RunResult run = runRender({input, "-o", dir / "out.wav"}, scratch);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("cannot read " + input + ": it is not a regular file"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(dir / "out.wav"));
    }
}

// Under `ulimit -n 32`, 32 workers cannot each hold their files: fewer run at
// once, and every file is written.
TEST(RenderBatchLimits, ALowOpenFileLimitStillWritesEveryFile) {
    TempDir dir;
    TempDir scratch;
    fs::create_directories(dir.path() / "out");
    std::vector<std::string> args;
    for (int i = 0; i < 40; ++i) {
        std::string name = dir / ("in" + std::to_string(i) + ".wav");
        ASSERT_TRUE(writeSound(name, testSignal(1, 48000, 0.05, SF_FORMAT_WAV | SF_FORMAT_PCM_16)));
        args.push_back(name);
    }
    args.insert(args.end(), {"-o", dir / "out/", "-j", "32"});
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit low = saved;
    low.rlim_cur = 32;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    RunResult run = runRender(args, scratch);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("the open-file limit leaves room for"), std::string::npos) << run.err;
    for (int i = 0; i < 40; ++i) {
        Sound back;
        EXPECT_TRUE(readSound(dir / ("out/in" + std::to_string(i) + ".wav"), back)) << i;
    }
}

} // namespace
