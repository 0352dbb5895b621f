// SPDX-License-Identifier: MIT
// The process call: audio bits, buffers and buses, and the floating-point mode.
#include "processor_fixture.h"

#include "host_fp_control.h"

#include <cmath>

namespace {

class ProcessorProcess : public ProcessorFixture {
  protected:
    void SetUp() override {
        ProcessorFixture::SetUp();
        activate();
    }

    // 1000 Hz and +6 dB, settled, so an impulse shows the shelf's own response.
    void shelfAt6dB() {
        ASSERT_EQ(setState(1000.0f, 6.0f), kResultOk);
        processChanges(nullptr);
        settle();
    }

    // A ProcessData over the given buses, with nothing else set.
    static ProcessData dataFor(AudioBusBuffers* inputs, int32 numInputs, AudioBusBuffers* outputs,
                               int32 numOutputs, int32 numSamples) {
        ProcessData data{};
        data.numSamples = numSamples;
        data.numInputs = numInputs;
        data.inputs = inputs;
        data.numOutputs = numOutputs;
        data.outputs = outputs;
        return data;
    }
};

TEST_F(ProcessorProcess, AnImpulseGivesTheShelfsImpulseResponse) {
    shelfAt6dB();
    std::vector<float> out = process(impulse(5));
    const uint32_t expected[5] = {0x3FF4A14D, 0xBE1DA995, 0xBE030566, 0xBDD9C35A, 0xBDB4F755};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(bitsOf(out[i]), expected[i]) << "sample " << i;
    }
}

TEST_F(ProcessorProcess, InPlaceBuffersGiveTheSameBits) {
    shelfAt6dB();
    std::vector<float> input(256);
    for (size_t i = 0; i < input.size(); ++i) {
        input[i] = std::sin(0.05f * static_cast<float>(i)) * 0.5f;
    }
    std::vector<float> separate = process(input);
    settle();
    std::vector<float> inPlace = input;
    processBuffers(inPlace.data(), inPlace.data(), static_cast<int32>(inPlace.size()));
    EXPECT_EQ(memcmp(separate.data(), inPlace.data(), separate.size() * 4), 0);
}

TEST_F(ProcessorProcess, EmptyAndNegativeBlocksTouchNoSampleButApplyChanges) {
    ParamChanges changes;
    ParamValueQueue gain(gainId);
    gain.add(0, 0.75);
    changes.addQueue(&gain);
    for (int32 numSamples : {0, -5}) {
        float in[4] = {1, 2, 3, 4};
        float out[4] = {9, 9, 9, 9};
        record->dspCoeffs.changed = 1;
        EXPECT_EQ(processBuffers(in, out, numSamples, changes.iface()), kResultOk);
        EXPECT_EQ(record->dspCoeffs.changed, 0) << "the block's update still ran";
        for (float sample : out) {
            EXPECT_EQ(sample, 9.0f);
        }
    }
    EXPECT_EQ(record->paramValues[1], 10.0f);
}

TEST_F(ProcessorProcess, SilenceZeroesEveryOutputBus) {
    component->vtbl->setActive(component, 0);
    component->vtbl->activateBus(component, kAudio, kOutput, 0, 0);
    component->vtbl->setActive(component, 1);
    float a[8], b[8], input[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    std::fill(std::begin(a), std::end(a), 5.0f);
    std::fill(std::begin(b), std::end(b), 5.0f);
    float* aChannels[1] = {a};
    float* bChannels[1] = {b};
    float* inChannels[1] = {input};
    AudioBusBuffers outputs[2] = {};
    outputs[0].numChannels = 1;
    outputs[0].channelBuffers32 = aChannels;
    outputs[1].numChannels = 1;
    outputs[1].channelBuffers32 = bChannels;
    AudioBusBuffers inputs[1] = {};
    inputs[0].numChannels = 1;
    inputs[0].channelBuffers32 = inChannels;
    ProcessData data = dataFor(inputs, 1, outputs, 2, 6);
    EXPECT_EQ(processor->vtbl->process(processor, &data), kResultOk);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bitsOf(a[i]), 0u);
        EXPECT_EQ(bitsOf(b[i]), 0u);
    }
    EXPECT_EQ(a[6], 5.0f) << "only numSamples are written";
}

TEST_F(ProcessorProcess, ChannelsBeyondTheFirstAreZeroed) {
    float in0[4] = {0.5f, 0.5f, 0.5f, 0.5f}, in1[4] = {1, 1, 1, 1};
    float out0[4] = {}, out1[4] = {7, 7, 7, 7}, out2[4] = {7, 7, 7, 7};
    float* inChannels[2] = {in0, in1};
    float* outChannels[3] = {out0, out1, out2};
    AudioBusBuffers inputs[1] = {};
    inputs[0].numChannels = 2;
    inputs[0].channelBuffers32 = inChannels;
    AudioBusBuffers outputs[1] = {};
    outputs[0].numChannels = 3;
    outputs[0].channelBuffers32 = outChannels;
    ProcessData data = dataFor(inputs, 1, outputs, 1, 4);
    EXPECT_EQ(processor->vtbl->process(processor, &data), kResultOk);
    EXPECT_EQ(record->inputChannels[0], in0);
    EXPECT_EQ(record->outputChannels[0], out0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out0[i], 0.5f);
        EXPECT_EQ(out1[i], 0.0f);
        EXPECT_EQ(out2[i], 0.0f);
    }
}

// A call that brings no channel to read or write takes the silence path and
// never reuses a pointer of an earlier call.
TEST_F(ProcessorProcess, MissingChannelsGiveSilence) {
    process({0.5f, 0.5f}); // leaves pointers of this call in the lists
    float out[4] = {7, 7, 7, 7};
    float* outChannels[1] = {out};
    float* nullChannel[1] = {nullptr};
    AudioBusBuffers output{};
    output.numChannels = 1;
    output.channelBuffers32 = outChannels;
    AudioBusBuffers noChannels{};
    AudioBusBuffers nullInput{};
    nullInput.numChannels = 1;
    nullInput.channelBuffers32 = nullChannel;

    ProcessData noInputBus = dataFor(nullptr, 0, &output, 1, 4);
    ProcessData emptyInputBus = dataFor(&noChannels, 1, &output, 1, 4);
    ProcessData nullInputPointer = dataFor(&nullInput, 1, &output, 1, 4);
    for (ProcessData* data : {&noInputBus, &emptyInputBus, &nullInputPointer}) {
        std::fill(std::begin(out), std::end(out), 7.0f);
        EXPECT_EQ(processor->vtbl->process(processor, data), kResultOk);
        EXPECT_EQ(out[0], 0.0f);
        EXPECT_EQ(out[3], 0.0f);
    }
    ProcessData noOutputs = dataFor(&nullInput, 1, nullptr, 0, 4);
    EXPECT_EQ(processor->vtbl->process(processor, &noOutputs), kResultOk);
}

// The host's whole mode comes back: the flush bits as the host had them,
// every other mode bit untouched; only exception flags may have been raised.
TEST_F(ProcessorProcess, RestoresTheHostsFlushModes) {
    using namespace hostfp;
    const word original = read();
    const word cleared = original & ~(flushBits | statusBits);
    for (word mode : hostModes) {
        word before = cleared | mode;
        write(before);
        process(std::vector<float>(8, 0.25f));
        word after = read();
        write(original);
        EXPECT_EQ(after & ~statusBits, before & ~statusBits) << std::hex << mode;
    }
}

// Entering sets both flush bits at once; leaving puts both back as the host
// had them and keeps whatever else changed in between: on x86-64 an
// exception flag raised during the call, on arm64 another mode bit.
TEST(FloatingPointMode, LeavesWhatTheCallChangedAndRestoresOnlyTheFlushBits) {
    using namespace hostfp;
    const word original = read();
#if defined(__x86_64__)
    const word changedInside = 0x8; // the overflow flag
#else
    const word changedInside = defaultNaN;
#endif
    const word cleared = original & ~(flushBits | statusBits | changedInside);
    for (word mode : hostModes) {
        const word host = cleared | (mode & ~changedInside);
        write(host);
        fpModeSaved saved = fpModeEnter();
        const word inside = read();
        write(inside | changedInside);
        fpModeRestore(saved);
        const word after = read();
        write(original);
        EXPECT_EQ(inside, host | flushBits) << std::hex << mode;
        EXPECT_EQ(after, host | changedInside) << std::hex << mode;
    }
}

TEST_F(ProcessorProcess, FlushesDenormalsInsideTheCall) {
    const hostfp::word original = hostfp::read();
    hostfp::write(original & ~hostfp::flushBits);
    const float denormal = 1e-40f;
    ASSERT_NE(std::fpclassify(denormal), FP_NORMAL);
    std::vector<float> out = process({denormal, denormal});
    hostfp::write(original);
    // At 0 dB the filter passes its input exactly, so only the flush explains a zero.
    EXPECT_EQ(bitsOf(out[0]), 0u);
    EXPECT_EQ(bitsOf(out[1]), 0u);
}

} // namespace
