// SPDX-License-Identifier: MIT
// The process call through the method tables, with a queue for each
// parameter carrying a new value every block, against dspProcess alone on
// the same blocks with the same values. The ratio is the call's own cost:
// the two intake passes, the floating-point mode and the channel gathering.
// The no-change cases run the same without any parameter queue: what a call
// costs when nothing is automated.
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "factory.h"
#include "dsp_alone.h"
#include "interface_calls.h"
#include "plugin_module.h"
#include "ids.h"
#include "param_changes.h"
#include "process_block.h"
#include "parameters.h"
#include "processor.h"

namespace {

constexpr ParamID cutoffId = 0x6A566FCD;
constexpr ParamID gainId = 0x686AF6FF;
constexpr int valueCount = benchValueCount;

// Normalized values cycled one per block, and the plain floats they become.
struct Automation {
    std::vector<double> cutoff, gain;
    std::vector<float> cutoffPlain, gainPlain;
    Automation() {
        for (int i = 0; i < valueCount; ++i) {
            cutoff.push_back(0.3 + 0.4 * i / valueCount);
            gain.push_back(0.6 + 0.3 * i / valueCount);
            cutoffPlain.push_back(plain(0, cutoff.back()));
            gainPlain.push_back(plain(1, gain.back()));
        }
    }
    static float plain(size_t j, double normalized) {
        const paramData* data = &parameterInData[j];
        return static_cast<float>(parameterAdjust(data, parameterToPlain(data, normalized)));
    }
};

const Automation automation;

void dspProcessBlocks(benchmark::State& state, bool changing) {
    dspAloneBlocks(state, [changing](dspCoeffs* coeffs, size_t i) {
        if (changing) {
            dspSetParameter(coeffs, 0, automation.cutoffPlain[i]);
            dspSetParameter(coeffs, 1, automation.gainPlain[i]);
        }
    });
}

void processCalls(benchmark::State& state, bool changing) {
    const auto block = static_cast<int32>(state.range(0));
    auto* component =
        hostCreate<IComponent>(GetPluginFactory(), dataPluginCID, Steinberg_Vst_IComponent_iid);
    auto* processor = hostQuery<IAudioProcessor>(component, Steinberg_Vst_IAudioProcessor_iid);
    FUnknown context{};
    component->vtbl->initialize(component, &context);
    component->vtbl->activateBus(component, kAudio, kInput, 0, 1);
    component->vtbl->activateBus(component, kAudio, kOutput, 0, 1);
    ProcessSetup setup{0, kSample32, block, 48000.0};
    processor->vtbl->setupProcessing(processor, &setup);
    component->vtbl->setActive(component, 1);

    std::vector<float> in(static_cast<size_t>(block)), out(in.size());
    benchInput(in);
    ParamValueQueue cutoff(cutoffId), gain(gainId);
    cutoff.add(0, 0.0);
    gain.add(0, 0.0);
    ParamChanges changes;
    if (changing) {
        changes.addQueue(&cutoff);
        changes.addQueue(&gain);
    }
    MonoBlock call;
    call.fill(in.data(), out.data(), block, changes.iface());

    int i = 0;
    for (auto _ : state) {
        if (changing) {
            // One point per queue at the block's start: the host's usual shape.
            cutoff.clear();
            gain.clear();
            cutoff.add(0, automation.cutoff[static_cast<size_t>(i)]);
            gain.add(0, automation.gain[static_cast<size_t>(i)]);
        }
        call.run(processor);
        benchmark::DoNotOptimize(out.data());
        i = (i + 1) % valueCount;
    }
    state.SetItemsProcessed(state.iterations() * block);
    component->vtbl->setActive(component, 0);
    component->vtbl->terminate(component);
    processor->vtbl->release(processor);
    component->vtbl->release(component);
}

void BM_DspProcess(benchmark::State& state) {
    dspProcessBlocks(state, true);
}
void BM_ProcessCall(benchmark::State& state) {
    processCalls(state, true);
}
void BM_DspProcessNoChange(benchmark::State& state) {
    dspProcessBlocks(state, false);
}
void BM_ProcessCallNoChange(benchmark::State& state) {
    processCalls(state, false);
}

BENCHMARK(BM_DspProcess)->Arg(32)->Arg(256);
BENCHMARK(BM_ProcessCall)->Arg(32)->Arg(256);
BENCHMARK(BM_DspProcessNoChange)->Arg(32)->Arg(4096);
BENCHMARK(BM_ProcessCallNoChange)->Arg(32)->Arg(4096);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\nprocess call / dspProcess alone, same blocks, same run:\n");
    for (const char* change : {"", "NoChange"}) {
        for (const char* block : {"32", "256", "4096"}) {
            reporter.printRatio(std::string(block) + "-sample blocks" +
                                    (*change != 0 ? ", no change" : ""),
                                std::string("BM_ProcessCall") + change + "/" + block,
                                std::string("BM_DspProcess") + change + "/" + block);
        }
    }
    benchmark::Shutdown();
    return 0;
}
