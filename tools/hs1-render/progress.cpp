#include "progress.h"

#include <stdio.h>
#include <unistd.h>

namespace {
constexpr double minimumSeconds = 10;
constexpr int barWidth = 40;
constexpr auto redrawInterval = std::chrono::milliseconds(100);
} // namespace

ProgressBar::ProgressBar(int64_t totalFrames, double rate)
    : shown_(isatty(STDERR_FILENO) && totalFrames >= static_cast<int64_t>(minimumSeconds * rate)),
      total_(totalFrames) {}

void ProgressBar::draw(int percent) {
    char bar[barWidth + 1];
    int filled = percent * barWidth / 100;
    for (int i = 0; i < barWidth; ++i) {
        bar[i] = i < filled ? '#' : '.';
    }
    bar[barWidth] = 0;
    fprintf(stderr, "\rrendering [%s] %3d%%", bar, percent);
    fflush(stderr);
    drawn_ = true;
}

void ProgressBar::update(int64_t doneFrames) {
    if (!shown_ || total_ <= 0) {
        return;
    }
    int percent = static_cast<int>(doneFrames * 100 / total_);
    percent = percent > 100 ? 100 : percent;
    auto now = std::chrono::steady_clock::now();
    if (percent != lastPercent_ && now - lastDraw_ >= redrawInterval) {
        draw(percent);
        lastPercent_ = percent;
        lastDraw_ = now;
    }
}

void ProgressBar::finish() {
    if (drawn_) {
        fprintf(stderr, "\r%*s\r", barWidth + 20, "");
        fflush(stderr);
        drawn_ = false;
    }
    shown_ = false;
}
