// The audio processor: one record per plug-in instance, reached through its
// IComponent, IAudioProcessor and IProcessContextRequirements interfaces.
#pragma once

#include "dsp_adapter.h"
#include "object.h"
#include "vst3_abi.h"

struct pluginObject {
    const IComponentVtbl* vtblIComponent; // also the record's FUnknown identity
    const IAudioProcessorVtbl* vtblIAudioProcessor;
    const IProcessContextRequirementsVtbl* vtblIProcessContextRequirements;
    uint32 refCount;       // changed only atomically (object.h): hosts count from any thread
    FUnknown* hostContext; // non-null while initialised; never called or counted
    tl_hs1_coeffs dspCoeffs;
    tl_hs1_state dspState;
    float sampleRate;
    float paramValues[2]; // audio side: what the filter has been given
    float syncValues[2];  // shared with setState/getState under syncLock
    uint8 syncLock;       // 0 free, 1 held; changed only by atomic exchange
    uint8 inSync;         // 0: a state exchange happened since the last locked pass
    uint8 statePending;   // 1: syncValues hold a state the audio side has not taken
    float* inputChannels[1];
    float* outputChannels[1];
    uint8 busesActive; // both buses were active at the last setActive(true)
    uint8 inputBusActive;
    uint8 outputBusActive;
    void* heapBlock;      // owned; nothing allocates one, so it stays null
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
