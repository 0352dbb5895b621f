// SPDX-License-Identifier: MIT
#include "response.h"

#include <math.h>

#include <complex>

namespace {

// Measures a plug-in's frequency response by rendering a unit impulse and evaluating the spectrum
// of what comes out. measureResponse makes one mono processor, feeds it the impulse block by
// block, then hands the collected output to magnitudeDb once per requested frequency.
// analogShelfDb is independent of any plug-in and gives the closed-form curve of a first-order
// shelf, in the same dB units.
constexpr double pi = 3.14159265358979323846;
constexpr double impulseSeconds = 1.0;

// Sum of h[n] e^(-j w n), the phasor advanced by rotation and set afresh
// every 1024 samples so rounding cannot build up.
double magnitudeDb(const std::vector<float>& h, double frequency, double rate) {
    // Radians per sample: 1000 Hz at a rate of 48000 gives about 0.131, so the phasor turns once
    // in 48 samples.
    double w = 2 * pi * frequency / rate;
    std::complex<double> step = std::polar(1.0, -w);
    std::complex<double> phasor = 1.0;
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n) {
        if (n % 1024 == 0) {
            phasor = std::polar(1.0, -w * static_cast<double>(n));
        }
        sum += static_cast<double>(h[n]) * phasor;
        phasor *= step;
    }
    // An output of pure silence sums to 0 and yields minus infinity, not an error.
    return 20 * log10(std::abs(sum));
}

} // namespace

bool measureResponse(const RenderPlugin& plugin, double rate, int32_t blockSize,
                     const std::vector<ParameterValue>& settings,
                     const std::vector<double>& frequencies, std::vector<double>& gainsDb,
                     std::string& error) {
    std::unique_ptr<ChannelProcessor> processor =
        plugin.makeProcessor(rate, blockSize, 1, settings, error);
    if (!processor) {
        return false;
    }
    const std::vector<ParameterValue> noChanges;
    auto length = static_cast<size_t>(ceil(impulseSeconds * rate));
    std::vector<float> impulse(length, 0.0f);
    std::vector<float> response(length, 0.0f);
    impulse[0] = 1.0f;
    // The last block may be short: at 48000 Hz with blocks of 512, the 94th starts at 47616 and
    // holds 384 samples. blockSize must be above 0, since the loop advances by it.
    for (size_t start = 0; start < length; start += static_cast<size_t>(blockSize)) {
        size_t count = length - start < static_cast<size_t>(blockSize)
                           ? length - start
                           : static_cast<size_t>(blockSize);
        float* in = impulse.data() + start;
        float* out = response.data() + start;
        processor->process(&in, &out, static_cast<int32_t>(count), noChanges);
    }
    // Cleared only once the render is done, so a failed makeProcessor leaves the caller's vector
    // as it was.
    gainsDb.clear();
    for (double frequency : frequencies) {
        gainsDb.push_back(magnitudeDb(response, frequency, rate));
    }
    return true;
}

double analogShelfDb(double frequency, double cutoff, double gainDb) {
    double g = pow(10.0, gainDb / 20.0);
    double wl = sqrt(g) * 2 * pi * cutoff;
    double w = 2 * pi * frequency;
    double magnitudeSquared = (g * g * w * w + wl * wl) / (w * w + wl * wl);
    // The factor is 10, not 20, because the value is already squared. At the cutoff w * w is wl *
    // wl / g, so the quotient reduces to g, and a 6 dB shelf reads 3 dB there.
    return 10 * log10(magnitudeSquared);
}
