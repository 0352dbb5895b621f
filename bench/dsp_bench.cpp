// SPDX-License-Identifier: MIT
// Cost per sample of dspProcess, measured against the lowpass recurrence
// alone: the chain from one output to the next that no implementation of the
// filter can shorten. After the usual table it prints each case as a multiple
// of that bound, measured in the same run at the same block size.
//
// Targets: steady state within 1.03x of the bound at 256-sample blocks,
// gliding within 1.5x (1.2x where the glide path runs on eight lanes). The
// gliding cases named after their lanes run that path directly, whichever
// the processor would choose; the eight-lane one only where it has AVX2.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "dsp_adapter.h"
#include "fp_mode.h"
#include "tl_hs1_glide_lanes.h"

namespace {

constexpr float sampleRate = 48000.0f;
constexpr uint64_t cutoffParam = 0;
constexpr uint64_t gainParam = 1;

// Deterministic noise in [-1, 1): keeps every value normal and every branch
// predictable only where the filter itself makes it so.
std::vector<float> noise(size_t n) {
    std::vector<float> x(n);
    uint32_t r = 1;
    for (float& v : x) {
        r = r * 1664525u + 1013904223u;
        v = static_cast<float>(r >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
    return x;
}

// 48000 Hz, 1000 Hz, +6 dB, every glide finished.
struct Filter {
    dspCoeffs coeffs{};
    dspState state{};
    std::vector<float> in;
    std::vector<float> out;

    explicit Filter(int32_t blockSize)
        : in(noise(static_cast<size_t>(blockSize))), out(static_cast<size_t>(blockSize)) {
        dspInit(&coeffs);
        dspSetParameter(&coeffs, cutoffParam, 1000.0f);
        dspSetParameter(&coeffs, gainParam, 6.0f);
        dspSetSampleRate(&coeffs, sampleRate);
        dspReset(&coeffs, &state);
    }

    void process() {
        float* inputs[] = {in.data()};
        float* outputs[] = {out.data()};
        dspProcess(&coeffs, &state, inputs, outputs, static_cast<int32_t>(in.size()));
    }
};

void reportPerSample(benchmark::State& st, int32_t blockSize) {
    st.SetItemsProcessed(st.iterations() * blockSize);
    st.counters["block"] = static_cast<double>(blockSize);
}

void steady(benchmark::State& st) {
    const auto blockSize = static_cast<int32_t>(st.range(0));
    Filter f(blockSize);
    for (auto _ : st) {
        f.process();
        benchmark::ClobberMemory();
    }
    reportPerSample(st, blockSize);
}

using GlidePath = int32_t (*)(tl_lp1_coeffs*, tl_lp1_state*, tl_hs1_smoothed_gain*,
                              tl_hs1_smoothed_gain*, const float*, float*, int32_t);

// The cutoff flips between two values every block, so both lowpass glides
// (cutoff and prewarp frequency) stay in motion and the coefficients are
// recomputed on every sample. With gainToo the gain flips as well: the gain
// glides of the mix move too, and the lowpass cutoff follows the square root
// of the gain. Without a path the blocks go through dspProcess; with one,
// straight to that glide path, which is what dspProcess does with a block
// that glides throughout.
void glideBlocks(benchmark::State& st, bool gainToo, GlidePath path) {
    const auto blockSize = static_cast<int32_t>(st.range(0));
    Filter f(blockSize);
    bool high = false;
    for (auto _ : st) {
        high = !high;
        dspSetParameter(&f.coeffs, cutoffParam, high ? 2000.0f : 1000.0f);
        if (gainToo) {
            dspSetParameter(&f.coeffs, gainParam, high ? 3.0f : 6.0f);
        }
        if (path == nullptr) {
            f.process();
        } else {
            tl_hs1_block_update(&f.coeffs);
            path(&f.coeffs.lp, &f.state.lp, &f.coeffs.dry_gain, &f.coeffs.lp_gain, f.in.data(),
                 f.out.data(), blockSize);
        }
        benchmark::ClobberMemory();
    }
    reportPerSample(st, blockSize);
}

struct LowpassRecurrence {
    float k_in, k_state, inv_cutoff;
    float y, v;
};

// One lowpass sample and nothing else: x - y, * k_in, - v * k_state,
// * inv_cutoff, x - ..., five dependent operations from y to the next y.
[[gnu::noinline]] void runRecurrence(LowpassRecurrence* r, const float* in, float* out, int32_t n) {
    const float k_in = r->k_in;
    const float k_state = r->k_state;
    const float inv_cutoff = r->inv_cutoff;
    float y = r->y;
    float v = r->v;
    for (int32_t i = 0; i < n; ++i) {
        const float x = in[i];
        v = ((x - y) * k_in) - (v * k_state);
        y = x - (inv_cutoff * v);
        out[i] = y;
    }
    r->y = y;
    r->v = v;
}

void bound(benchmark::State& st) {
    const auto blockSize = static_cast<int32_t>(st.range(0));
    Filter f(blockSize);
    LowpassRecurrence r{f.coeffs.lp.k_in, f.coeffs.lp.k_state, f.coeffs.lp.inv_cutoff, 0.0f, 0.0f};
    for (auto _ : st) {
        runRecurrence(&r, f.in.data(), f.out.data(), blockSize);
        benchmark::ClobberMemory();
    }
    reportPerSample(st, blockSize);
}

BENCHMARK(bound)->Name("bound")->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK(steady)->Name("steady")->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK_CAPTURE(glideBlocks, cutoff, false, nullptr)
    ->Name("gliding")
    ->Arg(32)
    ->Arg(256)
    ->Arg(4096);
BENCHMARK_CAPTURE(glideBlocks, both, true, nullptr)
    ->Name("gliding_both")
    ->Arg(32)
    ->Arg(256)
    ->Arg(4096);
BENCHMARK_CAPTURE(glideBlocks, lanes4, false, tl_hs1_glide_lanes4)
    ->Name("gliding_4lanes")
    ->Arg(256);

// Console output as usual, plus the time per sample of every case: the median
// when the run has repetitions, otherwise the single measurement.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto block = run.counters.find("block");
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || block == run.counters.end() ||
                !(median || run.run_type == Run::RT_Iteration)) {
                continue;
            }
            // Adjusted times come in the run's own time unit.
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const double nsPerSample = seconds * 1e9 / block->second.value;
            const std::string name = run.run_name.str();
            if (median || medianOf_.count(name) == 0) {
                nsPerSample_[name] = nsPerSample;
            }
            if (median) {
                medianOf_[name] = true;
            }
        }
    }

    void printRatios() const {
        std::printf("\nns per sample, and as a multiple of the bound at the same block size:\n");
        for (const auto& [name, ns] : nsPerSample_) {
            const std::string block = name.substr(name.find('/'));
            auto boundNs = nsPerSample_.find("bound" + block);
            if (name.rfind("bound", 0) == 0 || boundNs == nsPerSample_.end()) {
                std::printf("%-20s %7.3f ns\n", name.c_str(), ns);
            } else {
                std::printf("%-20s %7.3f ns  %5.2fx of bound\n", name.c_str(), ns,
                            ns / boundNs->second);
            }
        }
    }

  private:
    std::map<std::string, double> nsPerSample_;
    std::map<std::string, bool> medianOf_;
};

} // namespace

int main(int argc, char** argv) {
    // The processor runs the filter with subnormals flushed to zero.
    fpModeEnter();
    if (tl_hs1_glide_widest_lanes() == 8) {
        benchmark::RegisterBenchmark("gliding_8lanes", glideBlocks, false, tl_hs1_glide_lanes8)
            ->Arg(256);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
