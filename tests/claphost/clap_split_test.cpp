// SPDX-License-Identifier: MIT
// The CLAP module through our host against the VST 3 bundle: parameter
// value events inside blocks give, bit for bit, what the VST 3 plug-in gives
// with its blocks split at those samples and each change sent at a piece's
// first sample. A stereo instance against one VST 3 instance per channel,
// a mono one (selected while inactive) against one.
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <bit>
#include <map>
#include <string>
#include <vector>

#include "clap_instance.h"
#include "clap_module.h"
#include "plugin_instance.h"
#include "plugin_module.h"

namespace {

constexpr double rate = 48000.0;
constexpr uint32_t blockSize = 256;
constexpr uint32_t blocks = 6;

// A change of the parameter named `name` at frame `frame` of the whole run.
struct Change {
    uint32_t frame;
    const char* name;
    double plain;
};

// Within blocks, at their first and last samples, two at one frame (in
// order: the second wins), one of each parameter at one frame, and values
// beyond the ranges.
const std::vector<Change> changes = {
    {0, "Cutoff", 300},     {17, "Gain", 9},         {17, "Cutoff", 5000}, {255, "Gain", -12},
    {256, "Cutoff", 80},    {400, "Cutoff", 12000},  {400, "Cutoff", 150}, {511, "Gain", 3.5},
    {700, "Gain", 40},      {701, "Cutoff", 19000},  {1023, "Gain", -30},  {1024, "Gain", 0},
    {1100, "Cutoff", 1000}, {1280, "Cutoff", 20000}, {1281, "Gain", -6},   {1535, "Cutoff", 20},
};

// Reproducible noise, the same on every platform, one stream per channel.
std::vector<float> noise(size_t count, uint32_t seed) {
    std::vector<float> samples(count);
    for (float& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    return samples;
}

std::vector<std::vector<float>> inputs(uint32_t channels) {
    std::vector<std::vector<float>> signals;
    for (uint32_t c = 0; c < channels; ++c) {
        signals.push_back(noise(blockSize * blocks, 777u + c));
    }
    return signals;
}

// One CLAP instance of `channels` channels, each block with its events.
std::vector<std::vector<float>> renderClap(uint32_t channels) {
    ClapModule module;
    ClapInstance instance;
    std::string error;
    EXPECT_TRUE(module.open(HS1_CLAP_MODULE)) << module.error();
    EXPECT_TRUE(instance.create(module, "", error)) << error;
    std::map<std::string, clap_id> ids;
    for (const ClapParameter& parameter : instance.parameters()) {
        ids[parameter.name] = parameter.id;
    }
    for (const ClapPortsConfig& config : instance.configurations()) {
        if (config.inputChannels == channels && instance.select(config.id)) {
            break;
        }
    }
    EXPECT_EQ(instance.ports(true).at(0).channels, channels);
    EXPECT_TRUE(instance.start(rate, 1, blockSize, error)) << error;

    std::vector<std::vector<float>> in = inputs(channels);
    std::vector<std::vector<float>> out(channels, std::vector<float>(in[0].size()));
    ClapInputEvents events;
    auto next = changes.begin();
    for (uint32_t start = 0; start < blockSize * blocks; start += blockSize) {
        events.clear();
        for (; next != changes.end() && next->frame < start + blockSize; ++next) {
            events.addValue(next->frame - start, ids.at(next->name), next->plain);
        }
        std::vector<float*> ins;
        std::vector<float*> outs;
        for (uint32_t c = 0; c < channels; ++c) {
            ins.push_back(in[c].data() + start);
            outs.push_back(out[c].data() + start);
        }
        EXPECT_EQ(instance.process(ins.data(), outs.data(), channels, blockSize, events),
                  CLAP_PROCESS_CONTINUE);
    }
    return out;
}

// One VST 3 instance per channel, its blocks split at every change's frame,
// the last value each parameter gets there sent at the piece's first sample.
std::vector<std::vector<float>> renderVst3Split(uint32_t channels) {
    PluginModule module;
    EXPECT_TRUE(module.open(HS1_VST3_BUNDLE)) << module.error();
    std::vector<std::vector<float>> in = inputs(channels);
    std::vector<std::vector<float>> out(channels, std::vector<float>(in[0].size()));
    for (uint32_t c = 0; c < channels; ++c) {
        PluginInstance instance;
        std::string error;
        EXPECT_TRUE(instance.create(module, error)) << error;
        EXPECT_TRUE(instance.start(rate, blockSize, {}, error)) << error;
        std::map<std::string, ParamID> ids;
        for (const ParameterDescription& parameter : instance.parameters()) {
            ids[parameter.title] = parameter.id;
        }
        auto next = changes.begin();
        for (uint32_t start = 0; start < blockSize * blocks; start += blockSize) {
            uint32_t at = start;
            while (at < start + blockSize) {
                ParamChanges pieceChanges;
                std::map<ParamID, double> last;
                for (; next != changes.end() && next->frame == at; ++next) {
                    last[ids.at(next->name)] = next->plain;
                }
                for (const auto& [id, plain] : last) {
                    pieceChanges.add(id, 0, instance.normalizedFromPlain(id, plain));
                }
                const uint32_t end = next != changes.end() && next->frame < start + blockSize
                                         ? next->frame
                                         : start + blockSize;
                instance.process(in[c].data() + at, out[c].data() + at,
                                 static_cast<int32>(end - at), &pieceChanges);
                at = end;
            }
        }
    }
    return out;
}

TEST(ClapSplit, EventsInsideBlocksGiveTheSplitVst3Bits) {
    for (uint32_t channels : {2u, 1u}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        const std::vector<std::vector<float>> clap = renderClap(channels);
        const std::vector<std::vector<float>> vst3 = renderVst3Split(channels);
        ASSERT_EQ(clap.size(), vst3.size());
        for (uint32_t c = 0; c < channels; ++c) {
            ASSERT_EQ(clap[c].size(), vst3[c].size());
            auto differ = std::mismatch(
                clap[c].begin(), clap[c].end(), vst3[c].begin(), [](float a, float b) {
                    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
                });
            EXPECT_EQ(differ.first, clap[c].end()) << "channel " << c << " differs first at frame "
                                                   << (differ.first - clap[c].begin());
        }
    }
}

} // namespace
