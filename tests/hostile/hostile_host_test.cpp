// SPDX-License-Identifier: MIT
// A host that pushes the built bundle to the edges of what hosts do: every
// common and uncommon sample rate, block sizes from 1 to 8192 (odd ones
// included), automation with several points in every block and now and then
// a value no host should send, a stretch of subnormal and silent input, and
// state saved and restored in between. Whatever it does, process answers
// kResultOk, the audio stays finite and free of subnormals, silence settles
// to exact silence and a restored state saves back byte for byte.
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <string.h>

#include <bit>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ids.h"
#include "interface_calls.h"
#include "plugin_module.h"
#include "byte_stream.h"
#include "param_changes.h"
#include "process_block.h"
#include "state_bytes.h"

namespace {

constexpr ParamID cutoffId = 0x6A566FCD;
constexpr ParamID gainId = 0x686AF6FF;
constexpr int32 maxBlock = 8192;

// Far above anything a stable shelf of at most +20 dB makes from input within
// [-1, 1], yet crossed long before a blow-up overflows.
constexpr float outputBound = 100.0f;

// The slowest decay of the filter is its lowpass at 20 Hz times the square
// root of -20 dB, about 6.3 Hz: from full scale to below the smallest normal
// float it needs some 2.3 s. The stretch is longer than that, and only its
// last second must be silent.
constexpr double silentStretchSeconds = 4.0;
constexpr double silentCheckSeconds = 1.0;

// Deterministic on every platform: the distributions of <random> are not.
class Dice {
  public:
    uint32_t next() { return static_cast<uint32_t>(engine_()); }
    double unit() { return static_cast<double>(next() >> 8) * 0x1p-24; } // [0, 1)
    int32 between(int32 low, int32 high) {                               // [low, high]
        return low + static_cast<int32>(next() % static_cast<uint32_t>(high - low + 1));
    }
    bool chance(double p) { return unit() < p; }

  private:
    std::mt19937 engine_{0x48533121u};
};

// What a careless or broken host may send as a normalized value.
double hostileNormalized(Dice& dice) {
    const double values[] = {-1.0,
                             -0.0,
                             1.5,
                             1e300,
                             -1e300,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::denorm_min()};
    return values[dice.next() % (sizeof values / sizeof values[0])];
}

// One block's automation: both parameters with 1 to 4 points, sometimes a
// queue for an id the plug-in does not have, sometimes no list at all.
class Automation {
  public:
    IParameterChanges* next(Dice& dice, int32 blockSize) {
        if (dice.chance(0.05)) {
            return nullptr;
        }
        changes_.clear();
        for (ParamValueQueue* queue : {&cutoff_, &gain_, &stranger_}) {
            queue->clear();
            if (queue == &stranger_ && !dice.chance(0.1)) {
                continue;
            }
            int points = dice.between(1, 4);
            for (int p = 0; p < points; ++p) {
                // Offsets in order, mostly inside the block; now and then
                // one past its end or before its start.
                int32 offset = p == 0 && dice.chance(0.5) ? 0 : dice.between(0, blockSize - 1);
                if (dice.chance(0.02)) {
                    offset = dice.chance(0.5) ? blockSize + 5 : -3;
                }
                queue->add(offset, dice.chance(0.1) ? hostileNormalized(dice) : dice.unit());
            }
            changes_.addQueue(queue);
        }
        if (dice.chance(0.05)) {
            changes_.addQueue(nullptr);
        }
        return changes_.iface();
    }

  private:
    ParamValueQueue cutoff_{cutoffId};
    ParamValueQueue gain_{gainId};
    ParamValueQueue stranger_{0x12345678};
    ParamChanges changes_;
};

// The first sample that is not finite, subnormal or out of bounds, or -1.
int64_t firstBadSample(const float* samples, int32 count) {
    for (int32 i = 0; i < count; ++i) {
        float s = samples[i];
        if (!isfinite(s) || fpclassify(s) == FP_SUBNORMAL || fabsf(s) > outputBound) {
            return i;
        }
    }
    return -1;
}

class HostileHost : public ::testing::TestWithParam<double> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(module.open(HS1_BUNDLE_BINARY)) << module.error();
        IPluginFactory3* factory = module.factory();
        component = hostCreate<IComponent>(factory, dataPluginCID, Steinberg_Vst_IComponent_iid);
        ASSERT_NE(component, nullptr);
        processor = hostQuery<IAudioProcessor>(component, Steinberg_Vst_IAudioProcessor_iid);
        ASSERT_NE(processor, nullptr);
        controller = hostCreate<IEditController>(factory, dataControllerCID,
                                                 Steinberg_Vst_IEditController_iid);
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(component->vtbl->initialize(component, &context), kResultOk);
        ASSERT_EQ(controller->vtbl->initialize(controller, &context), kResultOk);
        handStateToController(saveState());

        SpeakerArrangement mono = kSpeakerM;
        ASSERT_EQ(processor->vtbl->setBusArrangements(processor, &mono, 1, &mono, 1), kResultOk);
        ASSERT_EQ(component->vtbl->activateBus(component, kAudio, kInput, 0, 1), kResultOk);
        ASSERT_EQ(component->vtbl->activateBus(component, kAudio, kOutput, 0, 1), kResultOk);
        ProcessSetup setup{0, kSample32, maxBlock, GetParam()};
        ASSERT_EQ(processor->vtbl->setupProcessing(processor, &setup), kResultOk);
        ASSERT_EQ(component->vtbl->setActive(component, 1), kResultOk);
        input.resize(maxBlock);
        output.resize(maxBlock);
    }

    void TearDown() override {
        if (component) {
            EXPECT_EQ(component->vtbl->setActive(component, 0), kResultOk);
            EXPECT_EQ(component->vtbl->terminate(component), kResultOk);
        }
        if (controller) {
            EXPECT_EQ(controller->vtbl->terminate(controller), kResultOk);
            EXPECT_EQ(controller->vtbl->release(controller), 0u);
        }
        if (processor) {
            EXPECT_EQ(processor->vtbl->release(processor), 1u);
        }
        if (component) {
            EXPECT_EQ(component->vtbl->release(component), 0u);
        }
    }

    // One block of `count` samples from `input` into `output`, or in place
    // when the host shares one buffer, checked sample by sample.
    void processBlock(int32 count, IParameterChanges* changes, bool inPlace) {
        float* in = input.data();
        float* out = inPlace ? in : output.data();
        ASSERT_EQ(processMono(processor, in, out, count, changes), kResultOk);
        int64_t bad = firstBadSample(out, count);
        ASSERT_EQ(bad, -1) << "block " << blocks << " of " << count << ", sample " << bad << " is "
                           << out[bad];
        ++blocks;
        lastOutput = out;
    }

    std::vector<uint8_t> saveState() {
        ByteStream stream;
        EXPECT_EQ(component->vtbl->getState(component, stream.iface()), kResultOk);
        return stream.bytes();
    }
    void handStateToController(const std::vector<uint8_t>& bytes) {
        ByteStream stream(bytes);
        EXPECT_EQ(controller->vtbl->setComponentState(controller, stream.iface()), kResultOk);
    }

    PluginModule module;
    FUnknown context{};
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    std::vector<float> input;
    std::vector<float> output;
    const float* lastOutput = nullptr;
    int64_t blocks = 0;
    Dice dice;
    Automation automation;
};

// Sizes hosts use and sizes they should not, then random ones.
std::vector<int32> blockSizes(Dice& dice, int64_t total) {
    std::vector<int32> sizes = {1,    2,    3,    5,    7,    16,   31,  64,   100,
                                127,  128,  255,  256,  441,  512,  777, 1000, 1023,
                                1024, 2047, 2048, 4095, 4096, 8191, 8192};
    int64_t sum = 0;
    for (int32 size : sizes) {
        sum += size;
    }
    while (sum < total) {
        int32 size = dice.chance(0.3) ? dice.between(1, 64) : dice.between(1, maxBlock);
        sizes.push_back(size);
        sum += size;
    }
    return sizes;
}

TEST_P(HostileHost, AutomationAtEveryBlockSizeKeepsTheAudioClean) {
    const double rate = GetParam();
    for (int32 size : blockSizes(dice, static_cast<int64_t>(rate * 0.5))) {
        for (int32 i = 0; i < size; ++i) {
            input[static_cast<size_t>(i)] = static_cast<float>(dice.unit() * 2.0 - 1.0);
        }
        ASSERT_NO_FATAL_FAILURE(processBlock(size, automation.next(dice, size), dice.chance(0.2)));
        // Now and then a block with no audio, as hosts send to flush automation.
        if (dice.chance(0.05)) {
            ASSERT_NO_FATAL_FAILURE(processBlock(0, automation.next(dice, 1), false));
        }
    }
}

TEST_P(HostileHost, SubnormalAndSilentInputSettlesToSilence) {
    const double rate = GetParam();
    // Full-scale noise first, so the filter has something to let go of.
    for (int32 size : blockSizes(dice, static_cast<int64_t>(rate * 0.1))) {
        for (int32 i = 0; i < size; ++i) {
            input[static_cast<size_t>(i)] = dice.chance(0.5) ? 1.0f : -1.0f;
        }
        ASSERT_NO_FATAL_FAILURE(processBlock(size, automation.next(dice, size), false));
    }
    const int64_t stretch = static_cast<int64_t>(rate * silentStretchSeconds);
    const int64_t checkFrom = stretch - static_cast<int64_t>(rate * silentCheckSeconds);
    const float subnormals[] = {std::numeric_limits<float>::denorm_min(), -1e-40f, 1e-39f, 0.0f,
                                -0.0f};
    int64_t done = 0;
    while (done < stretch) {
        int32 size =
            static_cast<int32>(std::min<int64_t>(dice.between(1, maxBlock), stretch - done));
        bool silent = dice.chance(0.5);
        for (int32 i = 0; i < size; ++i) {
            input[static_cast<size_t>(i)] = silent ? 0.0f : subnormals[dice.next() % 5];
        }
        ASSERT_NO_FATAL_FAILURE(processBlock(size, automation.next(dice, size), dice.chance(0.2)));
        for (int32 i = 0; i < size; ++i) {
            if (done + i >= checkFrom) {
                ASSERT_EQ(lastOutput[i], 0.0f)
                    << "sample " << done + i << " of the stretch, " << checkFrom << " allowed";
            }
        }
        done += size;
    }
}

TEST_P(HostileHost, RestoredStatesSaveBackByteForByte) {
    std::vector<std::vector<uint8_t>> states = {blobOf(20.0f, -20.0f), blobOf(20000.0f, 20.0f),
                                                blobOf(1000.0f, -0.0f), blobOf(20.0001f, 19.99f)};
    for (int k = 0; k < 12; ++k) {
        states.push_back(blobOf(static_cast<float>(20.0 * pow(1000.0, dice.unit())),
                                static_cast<float>(dice.unit() * 40.0 - 20.0)));
    }
    for (const std::vector<uint8_t>& state : states) {
        // Automation runs before every restore, so each one replaces values
        // the audio side has taken since.
        int32 size = dice.between(1, maxBlock);
        ASSERT_NO_FATAL_FAILURE(processBlock(size, automation.next(dice, size), false));

        ByteStream stream(state);
        ASSERT_EQ(component->vtbl->setState(component, stream.iface()), kResultOk);
        EXPECT_EQ(saveState(), state) << "before the audio side took it";
        ASSERT_NO_FATAL_FAILURE(processBlock(dice.between(1, maxBlock), nullptr, false));
        EXPECT_EQ(saveState(), state) << "after a block without automation";

        handStateToController(saveState());
        float values[2];
        memcpy(values, state.data(), 8);
        ParamID ids[2] = {cutoffId, gainId};
        for (int j = 0; j < 2; ++j) {
            double expected = controller->vtbl->plainParamToNormalized(
                controller, ids[j], static_cast<double>(values[j]));
            EXPECT_EQ(
                std::bit_cast<uint64_t>(controller->vtbl->getParamNormalized(controller, ids[j])),
                std::bit_cast<uint64_t>(expected));
        }
    }
}

// Bus activations and buffer layouts a host should not use. Each must
// answer kResultOk and leave only clean samples in the host's buffers.
struct OddLayout {
    const char* what;
    bool inputActive;
    bool outputActive;
    int32 numInputs;
    int32 inputChannels;
    int32 numOutputs;
    int32 numSamples;
    bool nullChannelList;
    bool silent; // every output sample must be exactly zero
};

using OddHost = HostileHost;

TEST_P(OddHost, OddLayoutsAnswerOkAndLeaveCleanBuffers) {
    const OddLayout layouts[] = {
        {"only the input bus activated", true, false, 1, 1, 1, 256, false, true},
        {"only the output bus activated", false, true, 1, 1, 1, 256, false, true},
        {"no bus activated", false, false, 1, 1, 1, 256, false, true},
        {"no input bus in the call", true, true, 0, 1, 1, 256, false, true},
        {"an input bus without channels", true, true, 1, 0, 1, 256, false, true},
        {"two output buses", true, true, 1, 1, 2, 256, false, false},
        {"two input channels", true, true, 1, 2, 1, 256, false, false},
        {"a negative sample count", true, true, 1, 1, 1, -5, false, false},
        {"null channel lists", true, true, 1, 1, 1, 256, true, false},
    };
    for (const OddLayout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        ASSERT_EQ(component->vtbl->setActive(component, 0), kResultOk);
        ASSERT_EQ(component->vtbl->activateBus(component, kAudio, kInput, 0, layout.inputActive),
                  kResultOk);
        ASSERT_EQ(component->vtbl->activateBus(component, kAudio, kOutput, 0, layout.outputActive),
                  kResultOk);
        ASSERT_EQ(component->vtbl->setActive(component, 1), kResultOk);

        const size_t length = 256;
        std::vector<std::vector<float>> ins(2, std::vector<float>(length));
        std::vector<std::vector<float>> outs(2, std::vector<float>(length, 0.25f));
        for (size_t i = 0; i < length; ++i) {
            ins[0][i] = ins[1][i] = static_cast<float>(dice.unit() * 2.0 - 1.0);
        }
        float* inChannels[2] = {ins[0].data(), ins[1].data()};
        float* outChannels[2][1] = {{outs[0].data()}, {outs[1].data()}};
        AudioBusBuffers inBus{};
        inBus.numChannels = layout.inputChannels;
        inBus.channelBuffers32 = layout.nullChannelList ? nullptr : inChannels;
        AudioBusBuffers outBuses[2]{};
        for (int b = 0; b < 2; ++b) {
            outBuses[b].numChannels = 1;
            outBuses[b].channelBuffers32 = layout.nullChannelList ? nullptr : outChannels[b];
        }
        ProcessData data{};
        data.symbolicSampleSize = kSample32;
        data.numSamples = layout.numSamples;
        data.numInputs = layout.numInputs;
        data.numOutputs = layout.numOutputs;
        data.inputs = &inBus;
        data.outputs = outBuses;
        data.inputParameterChanges = automation.next(dice, 256);
        ASSERT_EQ(processor->vtbl->process(processor, &data), kResultOk);
        for (int32 b = 0; b < layout.numOutputs; ++b) {
            EXPECT_EQ(firstBadSample(outs[static_cast<size_t>(b)].data(), length), -1)
                << "output bus " << b;
            if (layout.silent) {
                for (float s : outs[static_cast<size_t>(b)]) {
                    ASSERT_EQ(s, 0.0f) << "output bus " << b;
                }
            }
        }
    }
}

// One block of finite input, with both buses activated first.
std::vector<float> noiseThrough(IComponent* component, IAudioProcessor* processor) {
    std::vector<float> samples(512);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(static_cast<int>(i % 7) - 3) / 3.0f;
    }
    EXPECT_EQ(component->vtbl->activateBus(component, kAudio, kInput, 0, 1), kResultOk);
    EXPECT_EQ(component->vtbl->activateBus(component, kAudio, kOutput, 0, 1), kResultOk);
    EXPECT_EQ(component->vtbl->setActive(component, 1), kResultOk);
    EXPECT_EQ(
        processMono(processor, samples.data(), samples.data(), static_cast<int32>(samples.size())),
        kResultOk);
    return samples;
}

// A negative, NaN or infinite rate, one beyond the float range, or one too
// small for a normal float (which the filter would see as zero) would turn
// finite input into NaN and infinities: setupProcessing refuses it and the
// filter keeps running at the rate it had. The outermost rates it takes
// still give finite audio.
TEST_P(OddHost, ExtremeSampleRatesKeepTheAudioFinite) {
    struct Case {
        double rate;
        tresult answer;
    };
    const Case cases[] = {{-44100.0, kInvalidArgument},
                          {std::numeric_limits<double>::quiet_NaN(), kInvalidArgument},
                          {std::numeric_limits<double>::infinity(), kInvalidArgument},
                          {1e300, kInvalidArgument},
                          {1e-300, kInvalidArgument},
                          {1e-40, kInvalidArgument},
                          {FLT_MIN, kResultOk},
                          {1.0, kResultOk},
                          {FLT_MAX, kResultOk}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ASSERT_EQ(component->vtbl->setActive(component, 0), kResultOk);
        ProcessSetup setup{0, kSample32, maxBlock, c.rate};
        ASSERT_EQ(processor->vtbl->setupProcessing(processor, &setup), c.answer);
        std::vector<float> out = noiseThrough(component, processor);
        EXPECT_EQ(firstBadSample(out.data(), static_cast<int32>(out.size())), -1);
    }
}

// A host that never calls initialize still gets a working filter at the
// defaults, not the NaN a zeroed record would give.
TEST_P(OddHost, AProcessorNeverInitialisedKeepsTheAudioFinite) {
    auto* fresh =
        hostCreate<IComponent>(module.factory(), dataPluginCID, Steinberg_Vst_IComponent_iid);
    ASSERT_NE(fresh, nullptr);
    auto* freshProcessor = hostQuery<IAudioProcessor>(fresh, Steinberg_Vst_IAudioProcessor_iid);
    ASSERT_NE(freshProcessor, nullptr);
    ProcessSetup setup{0, kSample32, maxBlock, 48000.0};
    ASSERT_EQ(freshProcessor->vtbl->setupProcessing(freshProcessor, &setup), kResultOk);
    std::vector<float> out = noiseThrough(fresh, freshProcessor);
    EXPECT_EQ(firstBadSample(out.data(), static_cast<int32>(out.size())), -1);
    fresh->vtbl->setActive(fresh, 0);
    EXPECT_EQ(freshProcessor->vtbl->release(freshProcessor), 1u);
    EXPECT_EQ(fresh->vtbl->release(fresh), 0u);
}

INSTANTIATE_TEST_SUITE_P(OneRate, OddHost, ::testing::Values(44100.0),
                         [](const ::testing::TestParamInfo<double>&) { return "44100Hz"; });

INSTANTIATE_TEST_SUITE_P(SampleRates, HostileHost,
                         ::testing::Values(8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0,
                                           768000.0),
                         [](const ::testing::TestParamInfo<double>& rate) {
                             return std::to_string(static_cast<int>(rate.param)) + "Hz";
                         });

} // namespace
