// A progress bar on stderr, for long renders watched on a terminal only:
// nothing is drawn into a pipe or a log file.
#pragma once

#include <stdint.h>

#include <chrono>

class ProgressBar {
  public:
    // Drawn only when stderr is a terminal and the audio lasts at least ten
    // seconds.
    ProgressBar(int64_t totalFrames, double rate);
    ~ProgressBar() { finish(); }

    void update(int64_t doneFrames);
    // Clears the bar from the line.
    void finish();

  private:
    void draw(int percent);

    bool shown_ = false;
    bool drawn_ = false;
    int64_t total_ = 0;
    int lastPercent_ = -1;
    std::chrono::steady_clock::time_point lastDraw_{};
};
