// SPDX-License-Identifier: MIT
// The response plot as a small, self-contained SVG: log frequency from
// 20 Hz to Nyquist, gain in dB, a grid, the measured curve and, when given,
// the analog reference.
#pragma once

#include <string>
#include <vector>

struct ResponsePlot {
    std::string title;
    double nyquist = 24000;
    double cutoff = 0; // marked by a vertical line when above 0
    std::vector<double> frequencies;
    std::vector<double> measuredDb;
    std::vector<double> analogDb; // empty: no reference curve
};

// `count` frequencies, evenly spaced on a log axis from `low` to `high`.
std::vector<double> logSpacedFrequencies(double low, double high, int count);

std::string responseSvg(const ResponsePlot& plot);
