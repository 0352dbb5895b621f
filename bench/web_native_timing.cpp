// SPDX-License-Identifier: MIT
// The native side of bench/web_bench.mjs: dspProcess per sample at
// 128-sample blocks, as the plug-in's process call runs it (flush-to-zero
// set per block), steady or gliding, on the same noise and the same changes
// as the bench gives the web module:
//   hs1_web_native_timing steady|gliding SECONDS REPEATS
// prints the fastest repeat's nanoseconds per sample.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <vector>

#include "dsp_adapter.h"
#include "fp_mode.h"
#include "parameter_mapping.h"

namespace {

constexpr int32_t blockSize = 128;
constexpr float rate = 48000.0f;

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (strcmp(argv[1], "steady") != 0 && strcmp(argv[1], "gliding") != 0)) {
        fprintf(stderr, "usage: %s steady|gliding SECONDS REPEATS\n", argv[0]);
        return 2;
    }
    bool gliding = strcmp(argv[1], "gliding") == 0;
    auto samples = static_cast<size_t>(atof(argv[2]) * rate);
    int repeats = atoi(argv[3]);
    std::vector<float> input(samples);
    std::vector<float> output(samples);
    uint32_t noise = 0x2545F491u;
    for (float& x : input) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        x = static_cast<float>(noise) / 4294967296.0f - 0.5f;
    }
    double best = 1e300;
    for (int r = 0; r < repeats; ++r) {
        dspCoeffs coeffs;
        dspState state;
        float held[2] = {1000.0f, 0.0f};
        dspInit(&coeffs);
        dspSetSampleRate(&coeffs, rate);
        dspReset(&coeffs, &state);
        double start = now();
        for (size_t at = 0, block = 0; at < samples; at += blockSize, ++block) {
            // The bench's changes: both parameters swing every 8 blocks, so
            // the filter never stops gliding.
            if (gliding && block % 8 == 0) {
                bool up = block % 16 == 0;
                for (int32_t j = 0; j < 2; ++j) {
                    const paramData* record = &parameterInData[j];
                    double normalized = up ? 0.7 : 0.3;
                    if (parameterIntake(record, parameterToPlain(record, normalized), &held[j])) {
                        dspSetParameter(&coeffs, record->index, held[j]);
                    }
                }
            }
            auto count = static_cast<int32_t>(samples - at < blockSize ? samples - at : blockSize);
            float* inputs[1] = {input.data() + at};
            float* outputs[1] = {output.data() + at};
            fpModeSaved saved = fpModeEnter();
            dspProcess(&coeffs, &state, inputs, outputs, count);
            fpModeRestore(saved);
        }
        double elapsed = now() - start;
        best = elapsed < best ? elapsed : best;
    }
    printf("%.4f\n", best / static_cast<double>(samples));
    return 0;
}
