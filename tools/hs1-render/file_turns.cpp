// SPDX-License-Identifier: MIT
#include "file_turns.h"

#include <algorithm>

namespace {

// A chunk counts as slow below this share of the average pace: clearly
// slower, not one that was merely unlucky.
constexpr double slowShare = 2.0 / 3;

} // namespace

FileTurns::FileTurns(const std::vector<int64_t>& work, size_t openAtOnce)
    : openAtOnce_(openAtOnce > 0 ? openAtOnce : 1) {
    for (int64_t left : work) {
        turns_.push_back({left});
    }
}

bool FileTurns::slowChunk(const Turn& turn, int64_t left, int64_t now) {
    const int64_t work = turn.left - left;
    const int64_t time = now - turn.takenAt;
    if (work <= 0 || time <= 0) {
        return false;
    }
    // work / time < slowShare * workDone_ / timeTaken_, multiplied out.
    const bool slow =
        workDone_ > 0 && static_cast<double>(work) * static_cast<double>(timeTaken_) <
                             slowShare * static_cast<double>(time) * static_cast<double>(workDone_);
    workDone_ += work;
    timeTaken_ += time;
    return slow;
}

size_t FileTurns::freeFile(bool mostLeft, size_t own, size_t& count) const {
    size_t best = none;
    count = 0;
    for (size_t candidate : open_) {
        const Turn& turn = turns_[candidate];
        if (turn.held) {
            continue;
        }
        ++count;
        const bool better =
            best == none ||
            (mostLeft ? turn.left > turns_[best].left : turn.left < turns_[best].left) ||
            (turn.left == turns_[best].left && candidate == own);
        if (better) {
            best = candidate;
        }
    }
    return best;
}

size_t FileTurns::next(size_t file, int64_t left, int64_t now, bool& opens) {
    std::lock_guard<std::mutex> lock(mutex_);
    opens = false;
    bool slow = false;
    if (file == none) {
        ++workers_;
    } else {
        Turn& turn = turns_[file];
        slow = slowChunk(turn, left, now);
        turn.held = false;
        turn.left = left;
        if (left <= 0) {
            open_.erase(std::find(open_.begin(), open_.end(), file));
        }
    }
    size_t best = none;
    if (open_.size() < openAtOnce_ && nextToOpen_ < turns_.size()) {
        best = nextToOpen_++;
        open_.push_back(best);
        opens = true;
    } else {
        size_t free = 0;
        best = freeFile(!slow, file, free);
        // Its own file the only one free, near the end: left to a faster
        // worker, while another is still there to take it.
        if (slow && best == file && free == 1 && workers_ > 1) {
            best = none;
        }
    }
    if (best == none) {
        --workers_;
        return none;
    }
    turns_[best].held = true;
    turns_[best].takenAt = now;
    return best;
}
