// SPDX-License-Identifier: MIT
// The turns a batch's workers take on its files: files opened in order, a few
// at a time, each chunk given to the free file with the most work left, a
// clearly slower worker's to the one with the least, and, in a batch run to
// its end, the files ending together although some workers are slower.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <queue>
#include <vector>

#include "file_turns.h"

namespace {

constexpr size_t none = FileTurns::none;

// One call of a worker: the file it hands back with its work left, the time
// of the call, and the file it should get.
struct Call {
    size_t handedBack;
    int64_t left;
    int64_t now;
    size_t expected;
    bool opens;
};

struct Script {
    const char* what;
    std::vector<int64_t> work;
    size_t openAtOnce;
    std::vector<Call> calls;
};

void PrintTo(const Script& script, std::ostream* out) {
    *out << script.what;
}

class FileTurnsScript : public ::testing::TestWithParam<Script> {};

TEST_P(FileTurnsScript, GivesEachWorkerTheFileItShould) {
    const Script& script = GetParam();
    FileTurns turns(script.work, script.openAtOnce);
    for (size_t i = 0; i < script.calls.size(); ++i) {
        const Call& call = script.calls[i];
        SCOPED_TRACE("call " + std::to_string(i));
        bool opens = !call.opens;
        EXPECT_EQ(turns.next(call.handedBack, call.left, call.now, opens), call.expected);
        EXPECT_EQ(opens, call.opens);
    }
}

// Workers W1 and W2; where the times do not matter they are all 0, so that no
// chunk counts as slow.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileTurnsScript,
    ::testing::Values(
        // Two at a time: the third waits for room, and a worker finds nothing
        // while both open files are held.
        Script{"OpensInOrderWhileThereIsRoom",
               {10, 10, 10},
               2,
               {{none, 0, 0, 0, true}, {none, 0, 0, 1, true}, {none, 0, 0, none, false}}},
        Script{"TakesTheFreeFileWithTheMostLeft",
               {60, 60, 60, 60},
               4,
               {{none, 0, 0, 0, true},
                {none, 0, 0, 1, true},
                {0, 50, 0, 2, true},
                {1, 40, 0, 3, true},
                {2, 45, 0, 0, false},   // 0 has 50 left, W1's own 45, 1 40
                {3, 55, 0, 3, false}}}, // W2's own has the most
        Script{"KeepsItsOwnFileOnATie",
               {60, 60, 60},
               3,
               {{none, 0, 0, 0, true},
                {none, 0, 0, 1, true},
                {0, 50, 0, 2, true},
                {1, 50, 0, 1, false}}},
        // A file done or given up (0 left) makes room for the next one, and
        // is never handed out again.
        Script{"ADoneFileMakesRoomForTheNext",
               {10, 10, 10},
               1,
               {{none, 0, 0, 0, true},
                {none, 0, 0, none, false},
                {0, 0, 0, 1, true},
                {1, 5, 0, 1, false},
                {1, 0, 0, 2, true},
                {2, 0, 0, none, false}}},
        // W1 renders 10 in 10; W2 5 in 60, clearly slower: it takes the free
        // file with the least left, and its own goes to W1.
        Script{"ASlowWorkerTakesTheFileWithTheLeastLeft",
               {100, 100, 100},
               3,
               {{none, 0, 0, 0, true},
                {none, 0, 0, 1, true},
                {0, 90, 10, 2, true},
                {2, 90, 20, 2, false},
                {2, 80, 30, 0, false},
                {0, 80, 40, 0, false},
                {1, 95, 60, 2, false},
                {0, 70, 70, 1, false}}},
        // Near the end, its own file the only one free, the slow W2 leaves
        // it, and W1 takes it; W1, the last worker, would keep any.
        Script{"ASlowWorkerLeavesItsLastFileToAFasterOne",
               {100, 100},
               2,
               {{none, 0, 0, 0, true},
                {none, 0, 0, 1, true},
                {0, 90, 10, 0, false},
                {1, 95, 60, none, false},
                {0, 30, 70, 1, false},
                {1, 85, 80, 1, false}}}),
    [](const ::testing::TestParamInfo<Script>& test) { return std::string(test.param.what); });

// A batch of 16 equal files on 15 workers run to its end, every chunk one
// unit of work that takes a worker 1 / speed: some workers are slower, as
// where other programs share their cores. The files share the workers' time
// chunk by chunk, the slow workers take the files that are ahead, and near
// the end they leave theirs to faster workers: the batch takes about its work
// over the workers' speed, and no file waits at the end for a slow worker.
struct Pace {
    const char* what;
    std::vector<double> speeds;
};

void PrintTo(const Pace& pace, std::ostream* out) {
    *out << pace.what;
}

class FileTurnsBalance : public ::testing::TestWithParam<Pace> {};

TEST_P(FileTurnsBalance, FilesEndTogetherAtTheWorkersPace) {
    constexpr size_t files = 16;
    constexpr int64_t chunks = 100;
    const std::vector<double>& speeds = GetParam().speeds;
    FileTurns turns(std::vector<int64_t>(files, chunks), files);

    std::vector<int64_t> left(files, chunks);
    std::vector<double> ended(files, 0);
    struct Worker {
        double at;
        size_t index;
        size_t file;
        bool operator>(const Worker& other) const {
            return at != other.at ? at > other.at : index > other.index;
        }
    };
    std::priority_queue<Worker, std::vector<Worker>, std::greater<Worker>> ready;
    for (size_t w = 0; w < speeds.size(); ++w) {
        ready.push({0.0, w, none});
    }
    while (!ready.empty()) {
        Worker worker = ready.top();
        ready.pop();
        if (worker.file != none && --left[worker.file] == 0) {
            ended[worker.file] = worker.at;
        }
        bool opens = false;
        const int64_t handedLeft = worker.file == none ? 0 : left[worker.file];
        const auto now = static_cast<int64_t>(worker.at * 1000);
        worker.file = turns.next(worker.file, handedLeft, now, opens);
        if (worker.file != none) {
            worker.at += 1.0 / speeds[worker.index];
            ready.push(worker);
        }
    }
    for (size_t f = 0; f < files; ++f) {
        EXPECT_EQ(left[f], 0) << "file " << f;
    }
    double totalSpeed = 0;
    for (double speed : speeds) {
        totalSpeed += speed;
    }
    const double ideal = static_cast<double>(files * chunks) / totalSpeed;
    const auto [first, last] = std::minmax_element(ended.begin(), ended.end());
    // Within a few chunks of the ideal, and of each other.
    EXPECT_LE(*last, ideal + 3.0);
    EXPECT_LE(*last - *first, 4.0);
}

INSTANTIATE_TEST_SUITE_P(
    Workers, FileTurnsBalance,
    ::testing::Values(Pace{"AllAlike", std::vector<double>(15, 1.0)},
                      Pace{"OneAtAThird", {1, 1, 1, 1.0 / 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                      Pace{"FourAtHalf", {1, 1, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1, 1, 1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<Pace>& test) { return std::string(test.param.what); });

} // namespace
