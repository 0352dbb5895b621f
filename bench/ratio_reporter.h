// SPDX-License-Identifier: MIT
// The console report of a benchmark run that also keeps each benchmark's
// time per iteration, so that the program can print the ratios of one run
// at its end.
#pragma once

#include <benchmark/benchmark.h>

#include <stdio.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    // "  WHAT: 1.23x", the time of `call` over that of `base`; nothing when
    // either did not run.
    void printRatio(const std::string& what, const std::string& call,
                    const std::string& base) const {
        const double a = timeOf(call), b = timeOf(base);
        if (a > 0 && b > 0) {
            printf("  %s: %.2fx\n", what.c_str(), a / b);
        }
    }

  private:
    // The median when repetitions were run, else the single run.
    double timeOf(const std::string& name) const {
        auto median = times_.find(name + "_median");
        auto single = times_.find(name);
        return median != times_.end()   ? median->second
               : single != times_.end() ? single->second
                                        : 0.0;
    }

    std::map<std::string, double> times_;
};

// The input both sides of a ratio process: a fixed pattern, the same on
// every run.
inline void benchInput(std::vector<float>& samples) {
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = (i % 7 == 0) ? 0.5f : -0.125f;
    }
}
