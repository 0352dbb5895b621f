// SPDX-License-Identifier: MIT
// The processor's identity, lifecycle and buses.
#include "processor.h"

#include <string.h>

#include "dsp_rate.h"
#include "ids.h"
#include "parameters.h"
#include "sync_lock.h"

namespace {

// Until the host's first setupProcessing the filter runs at this rate, so a
// host that activates first still gets a working filter.
constexpr float defaultSampleRate = 44100.0f;

BusInfo makeBusInfo(BusDirection direction, const char16* name) {
    BusInfo info = {};
    info.mediaType = kAudio;
    info.direction = direction;
    info.channelCount = 1;
    for (int i = 0; name[i] != 0; ++i) {
        info.name[i] = name[i];
    }
    info.busType = kMain;
    info.flags = kDefaultActive;
    return info;
}

const BusInfo busInfoAudioInput = makeBusInfo(kInput, u"Input");
const BusInfo busInfoAudioOutput = makeBusInfo(kOutput, u"Output");

// The one audio bus of a direction, or null when the arguments name none.
uint8* busStateOf(pluginObject* record, MediaType type, BusDirection dir, int32 index) {
    if (type != kAudio || index != 0) {
        return nullptr;
    }
    if (dir == kInput) {
        return &record->inputBusActive;
    }
    if (dir == kOutput) {
        return &record->outputBusActive;
    }
    return nullptr;
}

void releaseHeapBlock(pluginObject* record) {
    if (record->heapBlock) {
        free(record->heapBlock);
        record->heapBlock = nullptr;
    }
}

// What initialize establishes: the filter and both parameters at their
// defaults, the two copies in step, both buses inactive.
void setDefaults(pluginObject* record) {
    dspInit(&record->dspCoeffs);
    for (size_t k = 0; k < 2; ++k) {
        const paramData* data = &parameterInData[k];
        record->paramValues[k] = static_cast<float>(data->def);
        dspSetParameter(&record->dspCoeffs, data->index, record->paramValues[k]);
    }
    record->syncValues[0] = record->paramValues[0];
    record->syncValues[1] = record->paramValues[1];
    syncUnlock(&record->syncLock);
    record->inSync = 1;
    record->statePending = 0;
    record->busesActive = 0;
    record->inputBusActive = 0;
    record->outputBusActive = 0;
    record->heapBlock = nullptr;
}

// --- FUnknown, through each of the three interfaces -------------------------

pluginObject* pluginFromContextRequirements(IProcessContextRequirements* self) {
    return HS1_RECORD_OF(pluginObject, vtblIProcessContextRequirements, self);
}

// [any thread] Counted atomically: hosts hold the processor from several
// threads, the audio thread among them.
using componentUnknown = unknownSlots<pluginObject, IComponent, pluginFromComponent,
                                      pluginQueryInterface, recordRelease<pluginObject>>;
using audioProcessorUnknown = unknownSlots<pluginObject, IAudioProcessor, pluginFromAudioProcessor,
                                           pluginQueryInterface, recordRelease<pluginObject>>;
using contextRequirementsUnknown =
    unknownSlots<pluginObject, IProcessContextRequirements, pluginFromContextRequirements,
                 pluginQueryInterface, recordRelease<pluginObject>>;

// --- IComponent ----------------------------------------------------------------

// [main thread]
tresult pluginInitialize(IComponent* self, FUnknown* context) {
    pluginObject* record = pluginFromComponent(self);
    if (record->hostContext) {
        return kResultFalse;
    }
    record->hostContext = context;
    setDefaults(record);
    return kResultOk;
}

// [main thread]
tresult pluginTerminate(IComponent* self) {
    pluginObject* record = pluginFromComponent(self);
    record->hostContext = nullptr;
    releaseHeapBlock(record);
    return kResultOk;
}

// [main thread]
tresult pluginGetControllerClassId(IComponent*, TUID classId) {
    if (!classId) {
        return kResultFalse;
    }
    memcpy(classId, dataControllerCID, sizeof(TUID));
    return kResultOk;
}

// [main thread]
tresult pluginSetIoMode(IComponent*, IoMode) {
    return kNotImplemented;
}

// [main thread]
int32 pluginGetBusCount(IComponent*, MediaType type, BusDirection dir) {
    return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

// [main thread]
tresult pluginGetBusInfo(IComponent*, MediaType type, BusDirection dir, int32 index, BusInfo* bus) {
    if (type != kAudio || index != 0) {
        return kInvalidArgument;
    }
    if (dir == kInput) {
        *bus = busInfoAudioInput;
        return kResultOk;
    }
    if (dir == kOutput) {
        *bus = busInfoAudioOutput;
        return kResultOk;
    }
    return kInvalidArgument;
}

// [main thread]
tresult pluginGetRoutingInfo(IComponent*, RoutingInfo*, RoutingInfo*) {
    return kNotImplemented;
}

// [main thread] Takes effect at the next setActive(true).
tresult pluginActivateBus(IComponent* self, MediaType type, BusDirection dir, int32 index,
                          TBool state) {
    uint8* busState = busStateOf(pluginFromComponent(self), type, dir, index);
    if (!busState) {
        return kInvalidArgument;
    }
    *busState = state ? 1 : 0;
    return kResultOk;
}

// [main thread]
tresult pluginSetActive(IComponent* self, TBool state) {
    pluginObject* record = pluginFromComponent(self);
    releaseHeapBlock(record);
    if (!state) {
        return kResultOk;
    }
    record->busesActive = record->inputBusActive && record->outputBusActive ? 1 : 0;
    dspSetSampleRate(&record->dspCoeffs, record->sampleRate);
    dspReset(&record->dspCoeffs, &record->dspState);
    return kResultOk;
}

// --- IAudioProcessor -------------------------------------------------------------

// [main thread] The arrangement is fixed; the answer only says whether the
// host's proposal equals it.
tresult pluginSetBusArrangements(IAudioProcessor*, SpeakerArrangement* inputs, int32 numIns,
                                 SpeakerArrangement* outputs, int32 numOuts) {
    if (numIns < 0 || numOuts < 0) {
        return kInvalidArgument;
    }
    if (numIns == 1 && numOuts == 1 && inputs[0] == kSpeakerM && outputs[0] == kSpeakerM) {
        return kResultTrue;
    }
    return kResultFalse;
}

// [main thread]
tresult pluginGetBusArrangement(IAudioProcessor*, BusDirection dir, int32 index,
                                SpeakerArrangement* arr) {
    if ((dir != kInput && dir != kOutput) || index != 0) {
        return kInvalidArgument;
    }
    *arr = kSpeakerM;
    return kResultOk;
}

// [main thread] 32-bit float only.
tresult pluginCanProcessSampleSize(IAudioProcessor*, int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultOk : kNotImplemented;
}

// [main thread]
uint32 pluginGetLatencySamples(IAudioProcessor*) {
    return 0;
}

// [main thread] The rate reaches the filter at the next setActive(true). A
// rate the filter cannot run at is refused and the previous one kept.
tresult pluginSetupProcessing(IAudioProcessor* self, ProcessSetup* setup) {
    const double rate = setup->sampleRate;
    if (!dspRateUsable(rate)) {
        return kInvalidArgument;
    }
    pluginFromAudioProcessor(self)->sampleRate = static_cast<float>(rate);
    return kResultOk;
}

// [main thread]
tresult pluginSetProcessing(IAudioProcessor*, TBool) {
    return kNotImplemented;
}

// [main thread]
uint32 pluginGetTailSamples(IAudioProcessor*) {
    return 0;
}

// --- IProcessContextRequirements --------------------------------------------------

// [main thread] No process context data is wanted.
uint32 pluginGetProcessContextRequirements(IProcessContextRequirements*) {
    return 0;
}

const IComponentVtbl pluginVtblIComponent = {
    .queryInterface = componentUnknown::queryInterface,
    .addRef = componentUnknown::addRef,
    .release = componentUnknown::release,
    .initialize = pluginInitialize,
    .terminate = pluginTerminate,
    .getControllerClassId = pluginGetControllerClassId,
    .setIoMode = pluginSetIoMode,
    .getBusCount = pluginGetBusCount,
    .getBusInfo = pluginGetBusInfo,
    .getRoutingInfo = pluginGetRoutingInfo,
    .activateBus = pluginActivateBus,
    .setActive = pluginSetActive,
    .setState = pluginSetState,
    .getState = pluginGetState,
};

const IAudioProcessorVtbl pluginVtblIAudioProcessor = {
    .queryInterface = audioProcessorUnknown::queryInterface,
    .addRef = audioProcessorUnknown::addRef,
    .release = audioProcessorUnknown::release,
    .setBusArrangements = pluginSetBusArrangements,
    .getBusArrangement = pluginGetBusArrangement,
    .canProcessSampleSize = pluginCanProcessSampleSize,
    .getLatencySamples = pluginGetLatencySamples,
    .setupProcessing = pluginSetupProcessing,
    .setProcessing = pluginSetProcessing,
    .process = pluginProcess,
    .getTailSamples = pluginGetTailSamples,
};

const IProcessContextRequirementsVtbl pluginVtblIProcessContextRequirements = {
    .queryInterface = contextRequirementsUnknown::queryInterface,
    .addRef = contextRequirementsUnknown::addRef,
    .release = contextRequirementsUnknown::release,
    .getProcessContextRequirements = pluginGetProcessContextRequirements,
};

} // namespace

namespace {

// Offset of the interface field that iid names, or -1 for none. The same
// answer serves queryInterface and createInstance.
ptrdiff_t pluginInterfaceOffset(FIDString iid) {
    if (uidEqual(iid, Steinberg_FUnknown_iid) || uidEqual(iid, Steinberg_IPluginBase_iid) ||
        uidEqual(iid, Steinberg_Vst_IComponent_iid)) {
        return offsetof(pluginObject, vtblIComponent);
    }
    if (uidEqual(iid, Steinberg_Vst_IAudioProcessor_iid)) {
        return offsetof(pluginObject, vtblIAudioProcessor);
    }
    if (uidEqual(iid, Steinberg_Vst_IProcessContextRequirements_iid)) {
        return offsetof(pluginObject, vtblIProcessContextRequirements);
    }
    return -1;
}

} // namespace

// [any thread]
tresult pluginQueryInterface(pluginObject* record, const TUID iid, void** obj) {
    ptrdiff_t offset = pluginInterfaceOffset(iid);
    if (offset < 0) {
        *obj = nullptr;
        return kNoInterface;
    }
    *obj = reinterpret_cast<char*>(record) + offset;
    recordAddRef(record);
    return kResultOk;
}

// [any thread] The interface is chosen before anything is allocated.
tresult pluginCreate(FIDString iid, void** obj) {
    ptrdiff_t offset = pluginInterfaceOffset(iid);
    if (offset < 0) {
        return kNoInterface;
    }
    auto* record = static_cast<pluginObject*>(malloc(sizeof(pluginObject)));
    if (!record) {
        return kOutOfMemory;
    }
    // Zero first so that no method, even one called out of order, reads a
    // field nothing has set; initialize gives the fields their real values.
    // cppcheck-suppress memsetClassFloat ; all-zero bytes are 0.0f in IEEE 754 (SSE2 only)
    memset(record, 0, sizeof *record);
    record->vtblIComponent = &pluginVtblIComponent;
    record->vtblIAudioProcessor = &pluginVtblIAudioProcessor;
    record->vtblIProcessContextRequirements = &pluginVtblIProcessContextRequirements;
    record->refCount = 1;
    record->hostContext = nullptr;
    record->sampleRate = defaultSampleRate;
    // A host that processes without initialize still runs a working filter.
    setDefaults(record);
    *obj = reinterpret_cast<char*>(record) + offset;
    return kResultOk;
}
