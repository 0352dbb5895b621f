// SPDX-License-Identifier: MIT
// Checks on the audio Ardour exports in the host tests. The exports are the
// stereo master bus: channel 1 is the plug-in's output, channel 2 its exact
// input (see render_session.lua). Every check prints one PASS or FAIL line;
// the exit code is 1 when any check failed, 2 on a usage or file error.
//
//   shelf_check split EXPORT.wav INPUT.wav
//       writes channel 2, the plug-in's input, as a mono float WAV.
//   shelf_check gains EXPORT.wav CUTOFF_HZ GAIN_DB
//       the gains at 100 Hz and 10 kHz against the analog shelf, within 0.1 dB.
//   shelf_check compare EXPORT.wav RENDER.wav FROM_SECONDS [bit-exact]
//       channel 1 against a mono reference render from FROM_SECONDS on:
//       difference energy at most -120 dB relative to the reference, or with
//       bit-exact every sample's bit pattern equal.
//   shelf_check params VALUES.txt NAME=VALUE...
//       "NAME=value" lines as Ardour reports them against the expected values.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "shelf_measure.h"
#include "wav_file.h"

namespace {

// test_signal.lua: 0.25 * sin(100 Hz) + 0.25 * sin(10 kHz) for the first
// second. The gains are measured over its second half, long after the
// filter's transient, on whole periods of both tones.
constexpr double kToneAmplitude = 0.25;
constexpr double kTones[] = {100.0, 10000.0};
constexpr double kGainToleranceDb = 0.1;
constexpr double kDifferenceLimitDb = -120.0;
constexpr double kParamTolerance = 1e-5; // relative; Ardour keeps normalized values as floats

int failures = 0;

void report(bool pass, const std::string& line) {
    std::printf("%s %s\n", pass ? "PASS" : "FAIL", line.c_str());
    if (!pass) {
        ++failures;
    }
}

std::string format(const char* fmt, auto... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, fmt, args...);
    return buffer;
}

bool loadExport(const std::string& path, WavFile& wav) {
    std::string error;
    if (!readWav(path, wav, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    if (wav.channels != 2) {
        std::fprintf(stderr, "%s: %u channels, the master bus export has 2\n", path.c_str(),
                     wav.channels);
        return false;
    }
    return true;
}

int split(const std::string& exportPath, const std::string& inputPath) {
    WavFile master;
    if (!loadExport(exportPath, master)) {
        return 2;
    }
    WavFile input;
    input.channels = 1;
    input.rate = master.rate;
    input.samples = master.channel(1);
    std::string error;
    if (!writeWav(inputPath, input, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return 0;
}

int gains(const std::string& exportPath, double cutoff, double gainDb) {
    WavFile master;
    if (!loadExport(exportPath, master)) {
        return 2;
    }
    const size_t begin = master.rate / 2;
    const size_t count = master.rate / 2;
    if (master.frames() < begin + count) {
        std::fprintf(stderr, "%s: %zu frames, too short\n", exportPath.c_str(), master.frames());
        return 2;
    }
    const std::vector<float> output = master.channel(0);
    const std::vector<float> input = master.channel(1);
    const double rate = master.rate;
    for (const double tone : kTones) {
        const double in = toneAmplitude(input, begin, count, tone, rate);
        // A ratio against a silent or wrong input would prove nothing.
        report(std::fabs(in - kToneAmplitude) < 1e-3 * kToneAmplitude,
               format("input tone at %g Hz: amplitude %.6f (expected %.2f)", tone, in,
                      kToneAmplitude));
        const double measured =
            20.0 * std::log10(toneAmplitude(output, begin, count, tone, rate) / in);
        const double analog = analogShelfDb(tone, cutoff, gainDb);
        report(std::fabs(measured - analog) <= kGainToleranceDb,
               format("gain at %g Hz (cutoff %g Hz, gain %g dB): measured %.4f dB, analog %.4f dB, "
                      "difference %.4f dB (limit %.1f)",
                      tone, cutoff, gainDb, measured, analog, measured - analog, kGainToleranceDb));
    }
    return failures ? 1 : 0;
}

int compare(const std::string& exportPath, const std::string& renderPath, double fromSeconds,
            bool bitExact) {
    WavFile master;
    WavFile render;
    std::string error;
    if (!loadExport(exportPath, master)) {
        return 2;
    }
    if (!readWav(renderPath, render, error) || render.channels != 1 || render.rate != master.rate) {
        std::fprintf(stderr, "%s\n",
                     error.empty() ? "reference render is not mono at the export's rate"
                                   : error.c_str());
        return 2;
    }
    const std::vector<float> output = master.channel(0);
    const std::vector<float> reference = render.samples;
    if (reference.size() != output.size()) {
        report(false, format("reference has %zu samples, the export %zu", reference.size(),
                             output.size()));
        return 1;
    }
    const auto begin = static_cast<size_t>(fromSeconds * master.rate);
    const Difference d = compareSignals(output, reference, begin, output.size());
    const std::string limit = bitExact ? "bit-exact" : format("%.0f dB", kDifferenceLimitDb);
    const std::string mismatch =
        d.identical == d.samples ? "" : format(", first difference at sample %zu", d.firstMismatch);
    report(bitExact ? d.identical == d.samples : d.energyDb <= kDifferenceLimitDb,
           format("output against the reference render over samples [%zu, %zu): difference "
                  "energy %.1f dB (limit %s), %zu of %zu samples bit-identical%s",
                  begin, output.size(), d.energyDb, limit.c_str(), d.identical, d.samples,
                  mismatch.c_str()));
    return failures ? 1 : 0;
}

int params(const std::string& valuesPath, int count, char** expected) {
    std::ifstream in(valuesPath);
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", valuesPath.c_str());
        return 2;
    }
    std::map<std::string, double> values;
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) {
            values[line.substr(0, eq)] = std::strtod(line.c_str() + eq + 1, nullptr);
        }
    }
    for (int i = 0; i < count; ++i) {
        const std::string item = expected[i];
        const size_t eq = item.find('=');
        const std::string name = item.substr(0, eq);
        const double want = std::strtod(item.c_str() + eq + 1, nullptr);
        const auto found = values.find(name);
        if (found == values.end()) {
            report(false, format("%s: not reported", name.c_str()));
            continue;
        }
        const double got = found->second;
        report(std::fabs(got - want) <= kParamTolerance * std::fmax(1.0, std::fabs(want)),
               format("%s reads back %.9g (expected %g)", name.c_str(), got, want));
    }
    return failures ? 1 : 0;
}

int usage() {
    std::fprintf(stderr, "usage: shelf_check split|gains|compare|params ... (see the source)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    const std::string command = argv[1];
    if (command == "split" && argc == 4) {
        return split(argv[2], argv[3]);
    }
    if (command == "gains" && argc == 5) {
        return gains(argv[2], std::atof(argv[3]), std::atof(argv[4]));
    }
    if (command == "compare" && (argc == 5 || (argc == 6 && std::string(argv[5]) == "bit-exact"))) {
        return compare(argv[2], argv[3], std::atof(argv[4]), argc == 6);
    }
    if (command == "params" && argc >= 4) {
        return params(argv[2], argc - 3, argv + 3);
    }
    return usage();
}
