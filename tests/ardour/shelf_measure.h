// SPDX-License-Identifier: MIT
// The measurements the host tests make on rendered audio, in double
// precision.
#pragma once

#include <cstddef>
#include <vector>

// |H(j 2 pi f)| in dB of the analog shelf H(s) = (G s + wl) / (s + wl),
// wl = sqrt(G) 2 pi fc, G = 10^(gainDb / 20).
double analogShelfDb(double frequency, double cutoff, double gainDb);

// Amplitude of the sine at frequency in samples [begin, begin + count):
// one DFT bin. Exact for any tone that completes whole periods in the
// window, whatever other such tones are mixed in.
double toneAmplitude(const std::vector<float>& samples, size_t begin, size_t count,
                     double frequency, double rate);

struct Difference {
    double energyDb = 0;      // 10 log10(sum (a - b)^2 / sum b^2); -inf when equal
    size_t samples = 0;       // compared
    size_t identical = 0;     // with equal bit patterns
    size_t firstMismatch = 0; // index of the first differing bit pattern, or end
};

// Compares a against the reference b over [begin, end).
Difference compareSignals(const std::vector<float>& a, const std::vector<float>& b, size_t begin,
                          size_t end);
