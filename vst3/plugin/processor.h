// SPDX-License-Identifier: MIT
// The audio processor: one record per plug-in instance, reached through its
// IComponent, IAudioProcessor and IProcessContextRequirements interfaces.
#pragma once

#include "dsp_adapter.h"
#include "object.h"
#include "vst3_abi.h"

// The fields keep the published order; the comments group them by owner:
//   setup   written by creation and by main-thread calls that never overlap
//           process (initialize, setupProcessing, activateBus, setActive);
//           the audio thread only reads them
//   audio   the audio thread's own, reset by setup while no process runs
//   shared  the audio thread and setState/getState, under syncLock
struct pluginObject {
    // setup
    const IComponentVtbl* vtblIComponent; // also the record's FUnknown identity
    const IAudioProcessorVtbl* vtblIAudioProcessor;
    const IProcessContextRequirementsVtbl* vtblIProcessContextRequirements;
    // any thread
    uint32 refCount; // changed only atomically (object.h): hosts count from any thread
    // setup
    FUnknown* hostContext; // non-null while initialised; never called or counted
    // audio
    tl_hs1_coeffs dspCoeffs;
    tl_hs1_state dspState;
    // setup
    float sampleRate;
    // audio
    float paramValues[2]; // what the filter has been given
    // shared
    float syncValues[2]; // the values setState/getState exchange
    uint8 syncLock;      // 0 free, 1 held; changed only by atomic exchange
    uint8 inSync;        // 0: a state exchange happened since the last locked pass
    uint8 statePending;  // 1: syncValues hold a state the audio side has not taken
    // audio
    float* inputChannels[1];
    float* outputChannels[1];
    // setup
    uint8 busesActive; // both buses were active at the last setActive(true)
    uint8 inputBusActive;
    uint8 outputBusActive;
    void* heapBlock; // owned; nothing allocates one, so it stays null
    // any thread but audio (getState)
    IBStream* saveStream; // the latest save's stream: recorded, never written through
};

// Creates a record for the interface iid names (factory createInstance).
tresult pluginCreate(FIDString iid, void** obj);

tresult pluginQueryInterface(pluginObject* record, const TUID iid, void** obj);

// Parameter intake and state exchange.
void processParams(pluginObject* record, const ProcessData* data, bool firstPass);
tresult pluginSetState(IComponent* self, IBStream* stream);
tresult pluginGetState(IComponent* self, IBStream* stream);

// The per-block call.
tresult pluginProcess(IAudioProcessor* self, ProcessData* data);

inline pluginObject* pluginFromComponent(IComponent* self) {
    return HS1_RECORD_OF(pluginObject, vtblIComponent, self);
}
inline pluginObject* pluginFromAudioProcessor(IAudioProcessor* self) {
    return HS1_RECORD_OF(pluginObject, vtblIAudioProcessor, self);
}
