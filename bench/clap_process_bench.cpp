// SPDX-License-Identifier: MIT
// The CLAP process call in the mono configuration against dspProcess alone
// on the same 32-sample blocks, in one run: with no event, and with one
// parameter value event per block (at its first sample, where the filter
// takes the value without splitting the block, and inside it, where the
// block is run in two pieces) against one dspSetParameter per block. The
// ratio is the call's own cost: the floating-point mode, the mailbox check,
// the channel gathering and the event intake.
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "clap_plugin.h"
#include "dsp_alone.h"
#include "parameter_facts.h"
#include "parameter_mapping.h"

namespace {

constexpr int valueCount = benchValueCount;

// Plain cutoffs cycled one per block, already within the range.
std::vector<float> cutoffs() {
    std::vector<float> values;
    for (int i = 0; i < valueCount; ++i) {
        values.push_back(
            static_cast<float>(parameterToPlain(&parameterInData[0], 0.3 + 0.4 * i / valueCount)));
    }
    return values;
}

const std::vector<float> automation = cutoffs();

void dspBlocks(benchmark::State& state, bool changing) {
    dspAloneBlocks(state, [changing](dspCoeffs* coeffs, size_t i) {
        if (changing) {
            dspSetParameter(coeffs, 0, automation[i]);
        }
    });
}

// One event in a list of its own, its value changed in place per block.
struct OneEvent {
    clap_event_param_value_t event = {};
    clap_input_events_t list = {};
    bool present = false;
    OneEvent(bool with, uint32_t time) : present(with) {
        event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
        event.param_id = HS1_CUTOFF_ID;
        event.note_id = -1;
        event.port_index = event.channel = event.key = -1;
        list.ctx = this;
        list.size = [](const clap_input_events_t* l) {
            return static_cast<const OneEvent*>(l->ctx)->present ? 1u : 0u;
        };
        list.get = [](const clap_input_events_t* l, uint32_t) {
            return &static_cast<const OneEvent*>(l->ctx)->event.header;
        };
    }
};

void clapCalls(benchmark::State& state, bool changing, uint32_t eventTime) {
    const auto block = static_cast<uint32_t>(state.range(0));
    clap_host_t host = {};
    host.get_extension = [](const clap_host_t*, const char*) -> const void* { return nullptr; };
    const clap_plugin_t* plugin = clapCreate(&host);
    plugin->init(plugin);
    auto* configs = static_cast<const clap_plugin_audio_ports_config_t*>(
        plugin->get_extension(plugin, CLAP_EXT_AUDIO_PORTS_CONFIG));
    configs->select(plugin, 1); // mono: one filter, as dspProcess alone
    plugin->activate(plugin, 48000.0, 1, block);
    plugin->start_processing(plugin);

    std::vector<float> in(block), out(in.size());
    benchInput(in);
    float* inputs[1] = {in.data()};
    float* outputs[1] = {out.data()};
    clap_audio_buffer_t inBuffer = {inputs, nullptr, 1, 0, 0};
    clap_audio_buffer_t outBuffer = {outputs, nullptr, 1, 0, 0};
    OneEvent events(changing, eventTime);
    clap_process_t call = {};
    call.steady_time = -1;
    call.frames_count = block;
    call.audio_inputs = &inBuffer;
    call.audio_outputs = &outBuffer;
    call.audio_inputs_count = 1;
    call.audio_outputs_count = 1;
    call.in_events = &events.list;
    size_t i = 0;
    for (auto _ : state) {
        events.event.value = static_cast<double>(automation[i]);
        plugin->process(plugin, &call);
        benchmark::DoNotOptimize(out.data());
        i = (i + 1) % benchValueCount;
    }
    state.SetItemsProcessed(state.iterations() * block);
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
}

void BM_DspProcessNoChange(benchmark::State& state) {
    dspBlocks(state, false);
}
void BM_ClapProcessNoEvent(benchmark::State& state) {
    clapCalls(state, false, 0);
}
void BM_DspProcessOneChange(benchmark::State& state) {
    dspBlocks(state, true);
}
void BM_ClapProcessOneEvent(benchmark::State& state) {
    clapCalls(state, true, 0);
}
void BM_ClapProcessOneEventInside(benchmark::State& state) {
    clapCalls(state, true, 16);
}

BENCHMARK(BM_DspProcessNoChange)->Arg(32);
BENCHMARK(BM_ClapProcessNoEvent)->Arg(32);
BENCHMARK(BM_DspProcessOneChange)->Arg(32);
BENCHMARK(BM_ClapProcessOneEvent)->Arg(32);
BENCHMARK(BM_ClapProcessOneEventInside)->Arg(32);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\nCLAP process call / dspProcess alone, 32-sample blocks, same run:\n");
    reporter.printRatio("no event", "BM_ClapProcessNoEvent/32", "BM_DspProcessNoChange/32");
    reporter.printRatio("one event at the first sample", "BM_ClapProcessOneEvent/32",
                        "BM_DspProcessOneChange/32");
    reporter.printRatio("one event at sample 16", "BM_ClapProcessOneEventInside/32",
                        "BM_DspProcessOneChange/32");
    benchmark::Shutdown();
    return 0;
}
