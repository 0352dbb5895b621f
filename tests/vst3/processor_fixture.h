// SPDX-License-Identifier: MIT
// An in-process processor driven through its method tables as a host drives
// it, with the record open for inspection of what reached the filter.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "factory.h"
#include "interface_calls.h"
#include "plugin_module.h"
#include "ids.h"
#include "byte_stream.h"
#include "param_changes.h"
#include "process_block.h"
#include "state_bytes.h"
#include "processor.h"

// Ids are what the queues carry; paramValues, syncValues and the saved state go by position
// instead, with the cutoff at 0 and the gain at 1.
inline constexpr ParamID cutoffId = 0x6A566FCD;
inline constexpr ParamID gainId = 0x686AF6FF;

// Holds one reference through component. The processor and record pointers are uncounted views of
// the same object and are valid until TearDown releases it.
class ProcessorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        component =
            hostCreate<IComponent>(GetPluginFactory(), dataPluginCID, Steinberg_Vst_IComponent_iid);
        ASSERT_NE(component, nullptr);
        processor = hostQuery<IAudioProcessor>(component, Steinberg_Vst_IAudioProcessor_iid);
        ASSERT_NE(processor, nullptr);
        processor->vtbl->release(processor);
        record = pluginFromComponent(component);
        // After this the processor is initialised but inactive, with no sample rate set and no bus
        // switched on; activate does the rest.
        ASSERT_EQ(component->vtbl->initialize(component, hostContext()), kResultOk);
    }
    void TearDown() override {
        // Undoes the setup in reverse order. The first two results are ignored, so a test may end
        // active or inactive.
        component->vtbl->setActive(component, 0);
        component->vtbl->terminate(component);
        EXPECT_EQ(component->vtbl->release(component), 0u);
    }

    // Any non-null pointer marks the processor initialised; it is never called.
    static FUnknown* hostContext() {
        static FUnknown context{};
        return &context;
    }

    // The buses are switched before setActive because a bus change counts only from the next
    // activation. A failed ASSERT leaves this function but not the test that called it.
    void activate(double sampleRate = 48000.0, bool input = true, bool output = true) {
        ProcessSetup setup{0, kSample32, 4096, sampleRate};
        ASSERT_EQ(processor->vtbl->setupProcessing(processor, &setup), kResultOk);
        ASSERT_EQ(component->vtbl->activateBus(component, kAudio, kInput, 0, input), kResultOk);
        ASSERT_EQ(component->vtbl->activateBus(component, kAudio, kOutput, 0, output), kResultOk);
        ASSERT_EQ(component->vtbl->setActive(component, 1), kResultOk);
    }

    // One block over separate mono input and output buffers.
    std::vector<float> process(const std::vector<float>& input,
                               IParameterChanges* changes = nullptr) {
        std::vector<float> in = input;
        // No test expects -7, so a sample the processor fails to write cannot pass for silence or
        // for the input.
        std::vector<float> out(input.size(), -7.0f);
        processBuffers(in.data(), out.data(), static_cast<int32>(input.size()), changes);
        return out;
    }

    tresult processBuffers(float* in, float* out, int32 numSamples,
                           IParameterChanges* changes = nullptr) {
        return processMono(processor, in, out, numSamples, changes);
    }

    // A block with no audio, only parameter changes.
    void processChanges(IParameterChanges* changes) {
        // Gives the call valid pointers although zero samples are processed; the parameter passes
        // still run for such a block.
        float sample = 0;
        processBuffers(&sample, &sample, 0, changes);
    }

    tresult setState(const std::vector<uint8_t>& bytes) {
        ByteStream stream(bytes);
        return component->vtbl->setState(component, stream.iface());
    }
    tresult setState(float cutoff, float gain) { return setState(blobOf(cutoff, gain)); }

    std::vector<uint8_t> getState() {
        ByteStream stream;
        // EXPECT, because ASSERT cannot be used in a function that returns a value. After a
        // failure the caller gets whatever bytes were written.
        EXPECT_EQ(component->vtbl->getState(component, stream.iface()), kResultOk);
        return stream.bytes();
    }

    // Resets the filter so the current parameter values apply without a glide.
    void settle() {
        // Bus changes made since the last activation take effect here as well.
        component->vtbl->setActive(component, 0);
        component->vtbl->setActive(component, 1);
    }

    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    pluginObject* record = nullptr;
};

// Comparing bits tells 0.0 from -0.0 and lets equal NaN patterns match, which == does not.
inline uint32_t bitsOf(float value) {
    return std::bit_cast<uint32_t>(value);
}

// The length must be at least 1, because the first sample is written unconditionally.
inline std::vector<float> impulse(size_t length) {
    std::vector<float> samples(length, 0.0f);
    samples[0] = 1.0f;
    return samples;
}
