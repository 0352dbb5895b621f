// SPDX-License-Identifier: MIT
// The built LV2 plug-in against the built VST 3 plug-in: the same port
// values at each block's start and the same parameter changes at each
// block's first sample give the same bits, the first block included; out of
// range and NaN port values follow the VST 3 intake's rule.
#include <gtest/gtest.h>

#include <stdint.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bits.h"
#include "lv2_binary.h"
#include "param_changes.h"
#include "plugin_instance.h"
#include "plugin_module.h"

namespace {

constexpr double rate = 48000.0;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The port values a host holds during one block, and the block's length.
struct Block {
    float cutoff;
    float gain;
    uint32_t samples;
};

// Reproducible noise, the same on every platform.
std::vector<float> noise(size_t count) {
    std::vector<float> samples(count);
    uint32_t seed = 12345;
    for (float& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    return samples;
}

size_t totalSamples(const std::vector<Block>& blocks) {
    size_t total = 0;
    for (const Block& block : blocks) {
        total += block.samples;
    }
    return total;
}

std::vector<float> renderLv2(const std::vector<Block>& blocks, const std::vector<float>& input) {
    Lv2Binary binary;
    EXPECT_NE(binary.descriptor(), nullptr);
    if (!binary.descriptor()) {
        return {};
    }
    Lv2Instance instance(binary.descriptor(), rate);
    EXPECT_TRUE(instance.valid());
    std::vector<float> output(input.size());
    size_t at = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        instance.controls[0] = blocks[b].cutoff;
        instance.controls[1] = blocks[b].gain;
        if (b == 0) {
            instance.activate();
        }
        instance.run(input.data() + at, output.data() + at, blocks[b].samples);
        at += blocks[b].samples;
    }
    return output;
}

// The first block's values as a host's settings before playback, every
// later change as a point at the block's first sample.
std::vector<float> renderVst3(const std::vector<Block>& blocks, const std::vector<float>& input) {
    PluginModule module;
    PluginInstance instance;
    std::string error;
    EXPECT_TRUE(module.open(HS1_VST3_BUNDLE)) << module.error();
    EXPECT_TRUE(instance.create(module, error)) << error;
    if (!error.empty() || !module.error().empty()) {
        return {};
    }
    const ParamID cutoffId = instance.parameters().at(0).id;
    const ParamID gainId = instance.parameters().at(1).id;
    uint32_t longest = 0;
    for (const Block& block : blocks) {
        longest = block.samples > longest ? block.samples : longest;
    }
    const std::vector<ParameterValue> initial = {
        {cutoffId, instance.normalizedFromPlain(cutoffId, blocks[0].cutoff)},
        {gainId, instance.normalizedFromPlain(gainId, blocks[0].gain)},
    };
    EXPECT_TRUE(instance.start(rate, static_cast<int32>(longest), initial, error)) << error;
    std::vector<float> output(input.size());
    std::vector<float> in = input;
    size_t at = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        ParamChanges changes;
        if (b > 0 && blocks[b].cutoff != blocks[b - 1].cutoff) {
            changes.add(cutoffId, 0, instance.normalizedFromPlain(cutoffId, blocks[b].cutoff));
        }
        if (b > 0 && blocks[b].gain != blocks[b - 1].gain) {
            changes.add(gainId, 0, instance.normalizedFromPlain(gainId, blocks[b].gain));
        }
        instance.process(in.data() + at, output.data() + at, static_cast<int32>(blocks[b].samples),
                         &changes);
        at += blocks[b].samples;
    }
    return output;
}

struct Sequence {
    const char* what;
    std::vector<Block> blocks;
};

TEST(Lv2Run, GivesTheVst3PluginsBitsForTheSameChangesAtEachBlocksStart) {
    const Sequence sequences[] = {
        {"the defaults", {{1000.0f, 0.0f, 512}}},
        {"settings from the first sample", {{2000.0f, 6.0f, 300}, {2000.0f, 6.0f, 700}}},
        {"both change, then one",
         {{1000.0f, 0.0f, 256}, {4000.0f, -6.0f, 256}, {4000.0f, 12.0f, 512}}},
        {"a change every block, blocks of 1 to 97",
         {{500.0f, 3.0f, 1},
          {600.0f, 4.0f, 7},
          {700.0f, 5.0f, 97},
          {100.0f, -12.0f, 13},
          {15000.0f, 20.0f, 64},
          {20.0f, -20.0f, 300}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        const std::vector<float> input = noise(totalSamples(sequence.blocks));
        const std::vector<float> lv2 = renderLv2(sequence.blocks, input);
        const std::vector<float> vst3 = renderVst3(sequence.blocks, input);
        EXPECT_EQ(firstDifference(lv2, vst3), -1);
    }
}

// A NaN keeps the value the filter has; any other value is clamped to the
// range, as the VST 3 intake does.
TEST(Lv2Run, TakesPortValuesByTheVst3IntakesRule) {
    const struct {
        const char* what;
        std::vector<Block> given;
        std::vector<Block> taken;
    } cases[] = {
        {"NaN at the start keeps the defaults",
         {{nan, nan, 256}, {2000.0f, 6.0f, 256}},
         {{1000.0f, 0.0f, 256}, {2000.0f, 6.0f, 256}}},
        {"NaN later keeps the last values",
         {{2000.0f, 6.0f, 256}, {nan, 3.0f, 256}, {500.0f, nan, 256}},
         {{2000.0f, 6.0f, 256}, {2000.0f, 3.0f, 256}, {500.0f, 3.0f, 256}}},
        {"values beyond the range are clamped",
         {{1.0e6f, 40.0f, 256}, {-5.0f, -100.0f, 256}, {inf, -inf, 256}},
         {{20000.0f, 20.0f, 256}, {20.0f, -20.0f, 256}, {20000.0f, -20.0f, 256}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> input = noise(totalSamples(c.given));
        EXPECT_EQ(firstDifference(renderLv2(c.given, input), renderLv2(c.taken, input)), -1);
    }
}

// A second activate() forgets the audio and any glide: the next block is
// what a fresh instance gives at the same port values.
TEST(Lv2Run, ActivateStartsAtThePortsValuesWithNoGlide) {
    Lv2Binary binary;
    ASSERT_NE(binary.descriptor(), nullptr);
    const std::vector<float> input = noise(512);
    Lv2Instance used(binary.descriptor(), rate);
    used.activate();
    used.run(noise(300));
    used.controls[0] = 3000.0f;
    used.controls[1] = -9.0f;
    used.activate();
    Lv2Instance fresh(binary.descriptor(), rate);
    fresh.controls[0] = 3000.0f;
    fresh.controls[1] = -9.0f;
    fresh.activate();
    EXPECT_EQ(firstDifference(used.run(input), fresh.run(input)), -1);
}

TEST(Lv2Run, InPlaceBuffersGiveTheSameBits) {
    Lv2Binary binary;
    ASSERT_NE(binary.descriptor(), nullptr);
    Lv2Instance apart(binary.descriptor(), rate);
    Lv2Instance inPlace(binary.descriptor(), rate);
    for (Lv2Instance* instance : {&apart, &inPlace}) {
        instance->controls[0] = 2500.0f;
        instance->controls[1] = 9.0f;
        instance->activate();
    }
    std::vector<float> buffer = noise(1000);
    const std::vector<float> expected = apart.run(buffer);
    inPlace.run(buffer.data(), buffer.data(), static_cast<uint32_t>(buffer.size()));
    EXPECT_EQ(firstDifference(buffer, expected), -1);
}

// Rates the filter cannot run at get no instance, as setupProcessing
// refuses them.
TEST(Lv2Run, RefusesRatesTheFilterCannotRunAt) {
    Lv2Binary binary;
    ASSERT_NE(binary.descriptor(), nullptr);
    const double refused[] = {0.0, -48000.0, std::nan(""), HUGE_VAL, 1.0e-39, 1.0e39};
    for (double r : refused) {
        Lv2Instance instance(binary.descriptor(), r);
        EXPECT_FALSE(instance.valid()) << r;
    }
    Lv2Instance smallest(binary.descriptor(), static_cast<double>(FLT_MIN));
    EXPECT_TRUE(smallest.valid());
}

} // namespace
