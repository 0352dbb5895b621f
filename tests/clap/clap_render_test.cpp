// SPDX-License-Identifier: MIT
// The built CLAP plug-in against the built VST 3 plug-in: a parameter value
// event takes effect at its sample, bit for bit as the VST 3 processor does
// when its blocks are split at those samples and each change is sent at a
// block's first sample; every stereo channel is the mono filter on its own
// input; the intake rule, the floating-point mode and a bad sample's reach
// are the other formats'.
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bits.h"
#include "clap_host.h"
#include "host_fp_control.h"
#include "param_changes.h"
#include "plugin_instance.h"
#include "plugin_module.h"

namespace {

constexpr double rate = 48000.0;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One parameter event: its block, its frame (at or past the block's end
// too), and the plain value each format is sent. The VST 3 side gets the
// normalized value whose plain value the CLAP side gets, or none (NaN) for
// an event it must ignore.
struct Change {
    size_t block;
    uint32_t time;
    clap_id id;
    double clapValue;
    double vst3Normalized;
    uint16_t space = CLAP_CORE_EVENT_SPACE_ID;
    uint16_t type = CLAP_EVENT_PARAM_VALUE;
};

struct Scenario {
    const char* name;
    std::vector<uint32_t> blocks;
    std::vector<Change> changes;
};

// Reproducible noise, the same on every platform, with a subnormal stretch
// that only the process call's flush-to-zero mode renders as the other
// formats do.
std::vector<float> noise(size_t count, uint32_t seed) {
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        samples[i] = i % 512 < 64 ? sample * 1e-38f : sample;
    }
    return samples;
}

size_t total(const std::vector<uint32_t>& blocks) {
    size_t sum = 0;
    for (uint32_t b : blocks) {
        sum += b;
    }
    return sum;
}

// The plain value the VST 3 processor takes for a normalized one.
double vst3Plain(clap_id id, double normalized) {
    PluginModule module;
    PluginInstance instance;
    std::string error;
    if (!module.open(HS1_VST3_BUNDLE) || !instance.create(module, error)) {
        return nan;
    }
    return instance.plainFromNormalized(id, normalized);
}

// All events in one list per block, channel c of `inputs` in channel c.
std::vector<std::vector<float>>
renderClap(const Scenario& s, const std::vector<std::vector<float>>& inputs, bool inPlace = false) {
    ClapBinary binary;
    ClapPlugin instance(binary);
    EXPECT_NE(instance.plugin(), nullptr);
    if (!instance.plugin()) {
        return {};
    }
    if (inputs.size() == 1) {
        EXPECT_TRUE(instance.select(monoConfig));
    }
    EXPECT_TRUE(instance.start(rate));
    std::vector<std::vector<float>> in = inputs;
    std::vector<std::vector<float>> out(inputs.size(), std::vector<float>(inputs[0].size()));
    size_t at = 0;
    for (size_t b = 0; b < s.blocks.size(); ++b) {
        EventList events;
        for (const Change& c : s.changes) {
            if (c.block == b) {
                events.value(c.time, c.id, c.clapValue, c.space, c.type);
            }
        }
        std::vector<float*> ins, outs;
        for (size_t c = 0; c < in.size(); ++c) {
            ins.push_back(in[c].data() + at);
            outs.push_back((inPlace ? in[c] : out[c]).data() + at);
        }
        EXPECT_EQ(instance.process(ins, outs, s.blocks[b], &events), CLAP_PROCESS_CONTINUE);
        EXPECT_EQ(instance.outputMask, 0u);
        at += s.blocks[b];
    }
    return inPlace ? in : out;
}

// The same session on the VST 3 processor, mono: each block split at its
// events' frames, each change sent at the first sample of its piece; one at
// or past a block's end goes to the next block's first sample.
std::vector<float> renderVst3(const Scenario& s, const std::vector<float>& input) {
    PluginModule module;
    PluginInstance instance;
    std::string error;
    EXPECT_TRUE(module.open(HS1_VST3_BUNDLE)) << module.error();
    EXPECT_TRUE(instance.create(module, error)) << error;
    EXPECT_TRUE(instance.start(rate, 4096, {}, error)) << error;
    if (!error.empty()) {
        return {};
    }
    std::vector<float> in = input;
    std::vector<float> out(input.size());
    std::vector<Change> carried; // from the end of the block before
    size_t at = 0;
    for (size_t b = 0; b < s.blocks.size(); ++b) {
        std::vector<Change> pending = carried;
        carried.clear();
        for (const Change& c : s.changes) {
            if (c.block != b || std::isnan(c.vst3Normalized)) {
                continue;
            }
            (c.time >= s.blocks[b] ? carried : pending).push_back(c);
        }
        for (Change& c : pending) {
            c.time = c.block == b ? c.time : 0;
        }
        uint32_t from = 0;
        while (from < s.blocks[b] || from == 0) {
            uint32_t to = s.blocks[b];
            // The last change of each parameter at this sample is the one
            // a single point carries.
            std::vector<std::pair<clap_id, double>> points;
            for (const Change& c : pending) {
                if (c.time == from) {
                    std::erase_if(points, [&](const auto& p) { return p.first == c.id; });
                    points.emplace_back(c.id, c.vst3Normalized);
                } else if (c.time > from) {
                    to = std::min(to, c.time);
                }
            }
            ParamChanges changes;
            for (const auto& [id, normalized] : points) {
                changes.add(id, 0, normalized);
            }
            instance.process(in.data() + at + from, out.data() + at + from,
                             static_cast<int32>(to - from), &changes);
            if (to == from) {
                break;
            }
            from = to;
        }
        at += s.blocks[b];
    }
    return out;
}

// Normalized values and, for the CLAP side, the VST 3 processor's plain
// value of each.
struct Value {
    clap_id id;
    double normalized;
    double plain() const { return vst3Plain(id, normalized); }
};

Change at(size_t block, uint32_t time, Value v) {
    return Change{block, time, v.id, v.plain(), v.normalized};
}

std::vector<Scenario> scenarios() {
    const Value low{cutoffId, 0.2}, high{cutoffId, 0.83}, boost{gainId, 0.9}, cut{gainId, 0.15};
    return {
        {"NoEvents", {256, 100, 512}, {}},
        {"InsideBlocks",
         {256, 256, 300},
         {at(0, 17, low), at(0, 200, boost), at(1, 1, high), at(2, 299, cut)}},
        {"AtTheFirstSample", {128, 128}, {at(0, 0, low), at(1, 0, boost)}},
        {"SeveralAtOneTimeInOrder", {256}, {at(0, 40, low), at(0, 40, high), at(0, 40, boost)}},
        {"AtAndPastTheEnd", {200, 200, 64}, {at(0, 200, low), at(1, 5000, cut)}},
        {"ClampedToTheRange",
         {128, 128},
         {Change{0, 30, cutoffId, 1e9, 2.0}, Change{1, 60, gainId, -1e300, -3.0}}},
        {"NaNIgnored", {128, 128}, {at(0, 10, low), Change{1, 20, cutoffId, nan, nan}}},
        {"OtherTypesSpacesAndIdsIgnored",
         {256},
         {Change{0, 10, cutoffId, 5000.0, nan, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_MOD},
          Change{0, 20, cutoffId, 5000.0, nan, 1, CLAP_EVENT_PARAM_VALUE},
          Change{0, 30, 0x12345678, 5000.0, nan},
          Change{0, 40, gainId, 5.0, nan, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON}}},
    };
}

class ClapEvents : public ::testing::TestWithParam<Scenario> {};

TEST_P(ClapEvents, MonoEqualsTheSplitVst3Render) {
    const Scenario& s = GetParam();
    const std::vector<float> input = noise(total(s.blocks), 1);
    const auto clap = renderClap(s, {input});
    ASSERT_EQ(clap.size(), 1u);
    EXPECT_EQ(firstDifference(clap[0], renderVst3(s, input)), -1);
}

// One stereo instance: each channel the mono filter on its own input, in
// separate buffers and in place alike.
TEST_P(ClapEvents, EachStereoChannelEqualsTheSplitVst3Render) {
    const Scenario& s = GetParam();
    const std::vector<std::vector<float>> inputs = {noise(total(s.blocks), 1),
                                                    noise(total(s.blocks), 2)};
    for (bool inPlace : {false, true}) {
        const auto clap = renderClap(s, inputs, inPlace);
        ASSERT_EQ(clap.size(), 2u);
        for (size_t c = 0; c < 2; ++c) {
            EXPECT_EQ(firstDifference(clap[c], renderVst3(s, inputs[c])), -1)
                << "channel " << c << (inPlace ? ", in place" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ClapEvents, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& test) {
                             return std::string(test.param.name);
                         });

// A non-finite sample spoils the rest of its stretch in its own channel
// only; the next stretch starts from silent memory, as the split VST 3
// render does.
TEST(ClapBadSample, SpoilsOnlyItsChannelAndStretch) {
    const Scenario s = {"", {256}, {at(0, 100, Value{gainId, 0.7})}};
    std::vector<std::vector<float>> inputs = {noise(256, 1), noise(256, 2)};
    inputs[0][30] = std::numeric_limits<float>::infinity();
    const auto clap = renderClap(s, inputs);
    ASSERT_EQ(clap.size(), 2u);
    for (size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(std::isfinite(clap[0][i]), i < 30 || i >= 100) << i;
        EXPECT_TRUE(std::isfinite(clap[1][i])) << i;
    }
    EXPECT_EQ(firstDifference(clap[0], renderVst3(s, inputs[0])), -1);
    EXPECT_EQ(firstDifference(clap[1], renderVst3(s, inputs[1])), -1);
}

// The host's mode is back after every call, whatever it was; the output
// equals the VST 3 render's under the same mode, subnormal stretches
// included, so the call ran with flush-to-zero set as that one does.
TEST(ClapFloatingPoint, TheHostsModeIsRestored) {
    const Scenario s = {"", {512}, {at(0, 64, Value{cutoffId, 0.1})}};
    const std::vector<float> input = noise(512, 3);
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    ASSERT_TRUE(instance.select(monoConfig));
    ASSERT_TRUE(instance.start(rate));
    const hostfp::word before = hostfp::read();
    const hostfp::word cleared = before & ~(hostfp::flushBits | hostfp::statusBits);
    for (hostfp::word bits : hostfp::hostModes) {
        const hostfp::word mode = cleared | bits;
        hostfp::write(mode);
        EventList events;
        events.value(64, cutoffId, s.changes[0].clapValue);
        std::vector<float> in = input, out(input.size());
        instance.process({in.data()}, {out.data()}, 512, &events);
        const hostfp::word after = hostfp::read();
        hostfp::write(before);
        EXPECT_EQ(after & ~hostfp::statusBits, mode & ~hostfp::statusBits) << std::hex << mode;
    }
    hostfp::write(cleared); // no flushing: the call must set it itself
    const auto clap = renderClap(s, {input});
    const auto vst3 = renderVst3(s, input);
    hostfp::write(before);
    ASSERT_EQ(clap.size(), 1u);
    EXPECT_EQ(firstDifference(clap[0], vst3), -1);
}

// Values flushed while inactive hold from activation's first sample, with no
// glide: as the VST 3 processor started at them.
TEST(ClapLifecycle, FlushedValuesHoldFromTheFirstSample) {
    const std::vector<float> input = noise(512, 4);
    const Value cutoff{cutoffId, 0.3}, gain{gainId, 0.8};
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    ASSERT_TRUE(instance.select(monoConfig));
    EventList settings;
    settings.value(0, cutoffId, cutoff.plain());
    settings.value(0, gainId, gain.plain());
    instance.params()->flush(instance.plugin(), settings.list(), nullptr);
    EXPECT_EQ(instance.value(cutoffId), static_cast<double>(static_cast<float>(cutoff.plain())));
    ASSERT_TRUE(instance.start(rate));
    std::vector<float> in = input, clap(input.size());
    instance.process({in.data()}, {clap.data()}, 512);

    PluginModule module;
    PluginInstance vst3;
    std::string error;
    ASSERT_TRUE(module.open(HS1_VST3_BUNDLE)) << module.error();
    ASSERT_TRUE(vst3.create(module, error)) << error;
    ASSERT_TRUE(
        vst3.start(rate, 512, {{cutoffId, cutoff.normalized}, {gainId, gain.normalized}}, error))
        << error;
    std::vector<float> expected(input.size());
    in = input;
    vst3.process(in.data(), expected.data(), 512, nullptr);
    EXPECT_EQ(firstDifference(clap, expected), -1);
}

// reset silences the memory and ends every glide: what follows is what a
// fresh instance activated at the same values renders.
TEST(ClapLifecycle, ResetSilencesAndSnapsTheGlides) {
    const std::vector<float> input = noise(512, 5);
    const double cutoff = Value{cutoffId, 0.6}.plain();
    ClapBinary binary;
    auto render = [&](bool afterReset) {
        ClapPlugin instance(binary);
        EXPECT_TRUE(instance.select(monoConfig));
        EventList settings;
        settings.value(0, cutoffId, cutoff);
        if (!afterReset) {
            instance.params()->flush(instance.plugin(), settings.list(), nullptr);
        }
        EXPECT_TRUE(instance.start(rate));
        std::vector<float> in = input, out(input.size());
        if (afterReset) {
            std::vector<float> junk = noise(300, 6);
            instance.process({junk.data()}, {junk.data()}, 300, &settings);
            instance.plugin()->reset(instance.plugin());
        }
        instance.process({in.data()}, {out.data()}, 512);
        return out;
    };
    EXPECT_EQ(firstDifference(render(true), render(false)), -1);
}

// A stereo buffer in the mono configuration: channel 0 is filtered, the
// channel the configuration lacks is silenced; a block of no frames is no
// error.
TEST(ClapChannels, OutputsBeyondTheConfigurationAreSilent) {
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    ASSERT_TRUE(instance.select(monoConfig));
    ASSERT_TRUE(instance.start(rate));
    std::vector<float> left(64, 0.5f), right(64, -0.5f);
    std::vector<float> outLeft(64), outRight(64, 1.0f);
    EXPECT_EQ(instance.process({left.data(), right.data()}, {outLeft.data(), outRight.data()}, 64),
              CLAP_PROCESS_CONTINUE);
    EXPECT_NE(outLeft, std::vector<float>(64));
    EXPECT_EQ(outRight, std::vector<float>(64));
    EXPECT_EQ(instance.process({left.data()}, {outLeft.data()}, 0), CLAP_PROCESS_CONTINUE);
}

} // namespace
