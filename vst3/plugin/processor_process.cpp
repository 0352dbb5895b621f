// SPDX-License-Identifier: MIT
// The per-block process call: floating-point mode, the two parameter
// passes, and the filter or silence in between.
#include <string.h>

#include "fp_mode.h"
#include "processor.h"

namespace {

void zeroChannel(float* channel, int32 numSamples) {
    if (channel && numSamples > 0) {
        memset(channel, 0, static_cast<size_t>(numSamples) * sizeof(float));
    }
}

// The first channel over all buses, or null when there is none. The lists
// hold one pointer each: that is the plug-in's whole channel count.
float* firstChannel(const AudioBusBuffers* buses, int32 numBuses) {
    for (int32 b = 0; buses && b < numBuses; ++b) {
        if (buses[b].numChannels > 0 && buses[b].channelBuffers32) {
            return buses[b].channelBuffers32[0];
        }
    }
    return nullptr;
}

// Zeroes every output channel, except the one the filter writes.
void zeroOutputs(const ProcessData* data, const float* keep) {
    for (int32 b = 0; data->outputs && b < data->numOutputs; ++b) {
        const AudioBusBuffers* bus = &data->outputs[b];
        for (int32 c = 0; bus->channelBuffers32 && c < bus->numChannels; ++c) {
            if (bus->channelBuffers32[c] != keep) {
                zeroChannel(bus->channelBuffers32[c], data->numSamples);
            }
        }
    }
}

// [audio thread] Filters the one mono channel, or writes silence when the
// buses were not both active at setActive(true) or this call brings no
// channel to read or write.
void processAudio(pluginObject* record, const ProcessData* data) {
    if (!record->busesActive) {
        zeroOutputs(data, nullptr);
        return;
    }
    record->inputChannels[0] = firstChannel(data->inputs, data->numInputs);
    record->outputChannels[0] = firstChannel(data->outputs, data->numOutputs);
    if (!record->inputChannels[0] || !record->outputChannels[0]) {
        zeroOutputs(data, nullptr);
        return;
    }
    int32 numSamples = data->numSamples > 0 ? data->numSamples : 0;
    dspProcess(&record->dspCoeffs, &record->dspState, record->inputChannels, record->outputChannels,
               numSamples);
    zeroOutputs(data, record->outputChannels[0]);
}

} // namespace

// [audio thread] Never waits, never allocates, always answers kResultOk.
tresult pluginProcess(IAudioProcessor* self, ProcessData* data) {
    pluginObject* record = pluginFromAudioProcessor(self);
    fpModeSaved hostMode = fpModeEnter();
    processParams(record, data, true);
    processAudio(record, data);
    processParams(record, data, false);
    fpModeRestore(hostMode);
    return kResultOk;
}
