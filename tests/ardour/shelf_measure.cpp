// SPDX-License-Identifier: MIT
#include "shelf_measure.h"

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>

// Computes the expected shelf gain, a tone's measured amplitude and the difference between two
// signals, each from its arguments alone with no shared state. At the cutoff the shelf gives half
// its gain in dB: 6 dB there reads 3 dB.
double analogShelfDb(double frequency, double cutoff, double gainDb) {
    const double g = std::pow(10.0, gainDb / 20.0);
    const double wl = std::sqrt(g) * 2.0 * std::numbers::pi * cutoff;
    const double w = 2.0 * std::numbers::pi * frequency;
    const double magnitude =
        std::abs(std::complex<double>(wl, g * w) / std::complex<double>(wl, w));
    return 20.0 * std::log10(magnitude);
}

double toneAmplitude(const std::vector<float>& samples, size_t begin, size_t count,
                     double frequency, double rate) {
    std::complex<double> sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const double phase = 2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate;
        sum += static_cast<double>(samples[begin + i]) * std::polar(1.0, -phase);
    }
    // A real sine puts half its amplitude in this bin, hence the 2: amplitude 0.25 over 24000
    // samples sums to 3000, and 2 * 3000 / 24000 is 0.25.
    return 2.0 * std::abs(sum) / static_cast<double>(count);
}

Difference compareSignals(const std::vector<float>& a, const std::vector<float>& b, size_t begin,
                          size_t end) {
    Difference result;
    double error = 0;
    double reference = 0;
    result.firstMismatch = end;
    for (size_t i = begin; i < end; ++i) {
        const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
        error += d * d;
        reference += static_cast<double>(b[i]) * static_cast<double>(b[i]);
        // Bits, not values, decide identity: 0.0 and -0.0 count as a mismatch yet add no error
        // energy.
        if (std::bit_cast<uint32_t>(a[i]) == std::bit_cast<uint32_t>(b[i])) {
            ++result.identical;
        } else if (result.firstMismatch == end) {
            result.firstMismatch = i;
        }
    }
    result.samples = end - begin;
    result.energyDb = 10.0 * std::log10(error / reference);
    return result;
}
