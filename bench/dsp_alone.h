// SPDX-License-Identifier: MIT
// The side every process-call ratio divides by: dspProcess alone, on blocks
// of state.range(0) samples of benchInput, with the process call's
// floating-point mode set once around the whole loop.
#pragma once

#include <benchmark/benchmark.h>

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "dsp_adapter.h"
#include "fp_mode.h"
#include "ratio_reporter.h"

// Automated values cycle through this many, one per block.
inline constexpr size_t benchValueCount = 64;

// Before block i, change(&coeffs, i % benchValueCount) hands the filter the
// block's parameter changes, as a process call would.
template <class Change> void dspAloneBlocks(benchmark::State& state, Change change) {
    const auto block = static_cast<int32_t>(state.range(0));
    dspCoeffs coeffs;
    dspState filter;
    dspInit(&coeffs);
    dspSetSampleRate(&coeffs, 48000.0f);
    dspReset(&coeffs, &filter);
    std::vector<float> in(static_cast<size_t>(block)), out(in.size());
    benchInput(in);
    float* inputs[1] = {in.data()};
    float* outputs[1] = {out.data()};
    fpModeSaved hostMode = fpModeEnter(); // as inside process
    size_t i = 0;
    for (auto _ : state) {
        change(&coeffs, i);
        dspProcess(&coeffs, &filter, inputs, outputs, block);
        benchmark::DoNotOptimize(out.data());
        i = (i + 1) % benchValueCount;
    }
    fpModeRestore(hostMode);
    state.SetItemsProcessed(state.iterations() * block);
}
