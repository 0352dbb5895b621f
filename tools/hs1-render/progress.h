// SPDX-License-Identifier: MIT
// One progress line on stderr for a render or a batch of them: the share of
// audio done, files done of all, and the time left. Drawn on a terminal only,
// never into a pipe or a log file. Every method may be called from any
// worker thread.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <chrono>
#include <mutex>
#include <string>

class ProgressLine {
  public:
    // Drawn only when stderr is a terminal and the audio lasts at least ten
    // seconds in all.
    ProgressLine(int files, int64_t totalFrames, double totalSeconds);
    ~ProgressLine() { finish(); }

    void advance(int64_t frames);
    // A file is written or given up; `unrendered` of its frames never come.
    void fileDone(int64_t unrendered);
    // A whole line on `stream`, with the progress line out of its way.
    void print(FILE* stream, const std::string& line);
    // Clears the line.
    void finish();

  private:
    void drawLocked(bool force);
    void clearLocked();

    std::mutex mutex_;
    bool shown_ = false;
    bool drawn_ = false;
    int files_ = 0;
    int filesDone_ = 0;
    int64_t total_ = 0;
    int64_t done_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_{};
};
