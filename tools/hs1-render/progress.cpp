// SPDX-License-Identifier: MIT
#include "progress.h"

#include <unistd.h>

namespace {
// Keeps a progress bar with an estimate of the time left on one line of stderr, if that is a
// terminal and the job is long enough. The methods that report progress, print or finish take
// mutex_, and the helpers ending in Locked expect it to be held. print removes the bar before
// writing its line and redraws it after, so the two do not mix.
constexpr double minimumSeconds = 10;
constexpr int barWidth = 30;
constexpr int lineWidth = 79;
constexpr auto redrawInterval = std::chrono::milliseconds(100);
// The estimate is noise until the render has run a little.
constexpr double settleSeconds = 1;

std::string clockText(double seconds) {
    // Rounds to the nearest second: 59.6 gives "1:00", and 3725 gives "1:02:05".
    auto whole = static_cast<long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    }
    return text;
}
} // namespace

ProgressLine::ProgressLine(int files, int64_t totalFrames, double totalSeconds)
    : shown_(isatty(STDERR_FILENO) && totalSeconds >= minimumSeconds), files_(files),
      total_(totalFrames), start_(std::chrono::steady_clock::now()) {}

void ProgressLine::drawLocked(bool force) {
    auto now = std::chrono::steady_clock::now();
    // force skips only the redraw interval; the test of total_ also guards the divisions below.
    if (!shown_ || total_ <= 0 || (!force && now - lastDraw_ < redrawInterval)) {
        return;
    }
    lastDraw_ = now;
    // Capped at the total, as a negative barWidth - filled would become a huge string length.
    int64_t done = done_ < total_ ? done_ : total_;
    auto filled = static_cast<int>(done * barWidth / total_);
    std::string line = "rendering [" + std::string(static_cast<size_t>(filled), '#') +
                       std::string(static_cast<size_t>(barWidth - filled), '.') + "] " +
                       std::to_string(done * 100 / total_) + "%";
    if (files_ > 1) {
        line += ", " + std::to_string(filesDone_) + "/" + std::to_string(files_) + " files";
    }
    double elapsed = std::chrono::duration<double>(now - start_).count();
    if (elapsed >= settleSeconds && done > 0) {
        // Assumes the average pace so far: a quarter done in 20 seconds leaves "1:00".
        line +=
            ", " +
            clockText(elapsed * static_cast<double>(total_ - done) / static_cast<double>(done)) +
            " left";
    }
    // Padding to the full width overwrites the tail of a longer earlier line.
    fprintf(stderr, "\r%-*s", lineWidth, line.c_str());
    fflush(stderr);
    drawn_ = true;
}

void ProgressLine::clearLocked() {
    if (drawn_) {
        fprintf(stderr, "\r%*s\r", lineWidth, "");
        fflush(stderr);
        drawn_ = false;
    }
}

void ProgressLine::advance(int64_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ += frames;
    drawLocked(false);
}

void ProgressLine::fileDone(int64_t unrendered) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Takes out frames that will never be rendered, so the bar can still reach 100%.
    total_ -= unrendered;
    ++filesDone_;
    drawLocked(true);
}

void ProgressLine::print(FILE* stream, const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    clearLocked();
    fputs(line.c_str(), stream);
    fputc('\n', stream);
    fflush(stream);
    if (shown_) {
        drawLocked(true);
    }
}

void ProgressLine::finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    clearLocked();
    // Later calls then draw nothing.
    shown_ = false;
}
