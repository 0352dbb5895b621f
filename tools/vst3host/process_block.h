// SPDX-License-Identifier: MIT
// One process call as a host makes it for a mono plug-in: one input bus and
// one output bus of one channel each, 32-bit samples. In and out may be the
// same buffer, for in-place processing.
#pragma once

#include "vst3_abi.h"

class MonoBlock {
  public:
    MonoBlock() = default;
    // The call's records point into this object.
    MonoBlock(const MonoBlock&) = delete;
    MonoBlock& operator=(const MonoBlock&) = delete;

    void fill(float* in, float* out, int32 numSamples, IParameterChanges* changes = nullptr) {
        inChannels_[0] = in;
        outChannels_[0] = out;
        inBus_ = {};
        inBus_.numChannels = 1;
        inBus_.channelBuffers32 = inChannels_;
        outBus_ = {};
        outBus_.numChannels = 1;
        outBus_.channelBuffers32 = outChannels_;
        data_ = {};
        data_.symbolicSampleSize = kSample32;
        data_.numSamples = numSamples;
        data_.numInputs = 1;
        data_.numOutputs = 1;
        data_.inputs = &inBus_;
        data_.outputs = &outBus_;
        data_.inputParameterChanges = changes;
    }

    tresult run(IAudioProcessor* processor) { return processor->vtbl->process(processor, &data_); }

  private:
    float* inChannels_[1] = {};
    float* outChannels_[1] = {};
    AudioBusBuffers inBus_{};
    AudioBusBuffers outBus_{};
    ProcessData data_{};
};

// One block through `processor`, for callers that make each call afresh.
inline tresult processMono(IAudioProcessor* processor, float* in, float* out, int32 numSamples,
                           IParameterChanges* changes = nullptr) {
    MonoBlock block;
    block.fill(in, out, numSamples, changes);
    return block.run(processor);
}
