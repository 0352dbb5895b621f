// SPDX-License-Identifier: MIT
// The LV2 plug-in: one mono high shelf whose two control ports are the two
// parameters. It drives the same filter entry points and takes its values by
// the same intake rule as the VST 3 processor, so a port value read at the
// start of run() glides in exactly as a VST 3 parameter change at a block's
// first sample does.
#include <stdint.h>
#include <stdlib.h>

#include <lv2/core/lv2.h>

#include "dsp_adapter.h"
#include "dsp_rate.h"
#include "fp_mode.h"
#include "lv2_ports.h"
#include "parameter_mapping.h"

namespace {

struct lv2Instance {
    // the filter, owned by run()
    dspCoeffs coeffs;
    dspState state;
    float values[2];   // what the filter has been given, in lv2Port order
    bool startPending; // activate() was called: the next run() starts at the ports' values
    // the host's buffers, set by connect_port()
    const float* controls[2];
    float* input; // only read; the filter's entry takes channel lists of one kind
    float* output;
};

lv2Instance* instanceOf(LV2_Handle handle) {
    return static_cast<lv2Instance*>(handle);
}

// A rate the filter cannot run at is refused: the host gets no instance.
LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const*) {
    if (!dspRateUsable(rate)) {
        return nullptr;
    }
    auto* instance = static_cast<lv2Instance*>(calloc(1, sizeof(lv2Instance)));
    if (!instance) {
        return nullptr;
    }
    dspInit(&instance->coeffs);
    for (size_t j = 0; j < 2; ++j) {
        instance->values[j] = static_cast<float>(parameterInData[j].def);
        dspSetParameter(&instance->coeffs, parameterInData[j].index, instance->values[j]);
    }
    dspSetSampleRate(&instance->coeffs, static_cast<float>(rate));
    instance->startPending = true;
    return instance;
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    lv2Instance* instance = instanceOf(handle);
    switch (port) {
        case lv2PortCutoff:
        case lv2PortGain:
            instance->controls[port] = static_cast<const float*>(data);
            break;
        case lv2PortInput:
            instance->input = static_cast<float*>(data);
            break;
        case lv2PortOutput:
            instance->output = static_cast<float*>(data);
            break;
        default:
            break;
    }
}

// Ports may be connected only after activate(), so the values are taken at
// the next run(), which then starts the filter at them with no glide.
void activate(LV2_Handle handle) {
    instanceOf(handle)->startPending = true;
}

// [audio thread] Allocates nothing and makes no system call. The control
// ports are read once, at the block's start; a NaN is ignored and any other
// value clamped to the range, as the VST 3 intake does.
void run(LV2_Handle handle, uint32_t sampleCount) {
    lv2Instance* instance = instanceOf(handle);
    fpModeSaved hostMode = fpModeEnter();
    for (size_t j = 0; j < 2; ++j) {
        if (instance->controls[j] &&
            parameterIntake(&parameterInData[j], *instance->controls[j], &instance->values[j])) {
            dspSetParameter(&instance->coeffs, parameterInData[j].index, instance->values[j]);
        }
    }
    if (instance->startPending) {
        dspReset(&instance->coeffs, &instance->state);
        instance->startPending = false;
    }
    // The filter reads the input before it writes the same sample, so the
    // two may be one buffer. A count beyond int32 is run in pieces.
    float* input = instance->input;
    float* output = instance->output;
    while (input && output && sampleCount > 0) {
        uint32_t count = sampleCount < INT32_MAX ? sampleCount : uint32_t{INT32_MAX};
        dspProcess(&instance->coeffs, &instance->state, &input, &output,
                   static_cast<int32_t>(count));
        input += count;
        output += count;
        sampleCount -= count;
    }
    fpModeRestore(hostMode);
}

void deactivate(LV2_Handle) {}

void cleanup(LV2_Handle handle) {
    free(handle);
}

// State is the ports' values: no extension.
const void* extensionData(const char*) {
    return nullptr;
}

const LV2_Descriptor descriptor = {
    HS1_LV2_URI, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData,
};

} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &descriptor : nullptr;
}
