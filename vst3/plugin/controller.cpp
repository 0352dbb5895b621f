// SPDX-License-Identifier: MIT
// The edit controller's methods. Calls on one controller never overlap; it
// shares nothing writable with the processor.
#include "controller.h"

#include <stdlib.h>
#include <string.h>

#include "ids.h"
#include "controller_text.h"
#include "parameters.h"
#include "state_blob.h"

namespace {

controllerObject* controllerFromEditController(IEditController* self) {
    return HS1_RECORD_OF(controllerObject, vtblIEditController, self);
}
controllerObject* controllerFromMidiMapping(IMidiMapping* self) {
    return HS1_RECORD_OF(controllerObject, vtblIMidiMapping, self);
}

void setDefaultValues(controllerObject* record) {
    for (size_t k = 0; k < 2; ++k) {
        record->values[k] = parameterInData[k].def;
    }
}

// The mapping record of a parameter id, or null when the id names none.
const paramData* dataById(ParamID id, size_t* position) {
    int32 p = parameterIndexById(id);
    if (p == parameterNone) {
        return nullptr;
    }
    *position = parameterInfoToDataIndex[p];
    return &parameterInData[*position];
}

// Gives back the handler reference the record holds, if any.
void dropComponentHandler(controllerObject* record) {
    if (record->componentHandler) {
        record->componentHandler->vtbl->release(record->componentHandler);
        record->componentHandler = nullptr;
    }
}

// Offset of the interface field that iid names, or -1 for none.
ptrdiff_t controllerInterfaceOffset(FIDString iid) {
    if (uidEqual(iid, Steinberg_FUnknown_iid) || uidEqual(iid, Steinberg_IPluginBase_iid) ||
        uidEqual(iid, Steinberg_Vst_IEditController_iid)) {
        return offsetof(controllerObject, vtblIEditController);
    }
    if (uidEqual(iid, Steinberg_Vst_IMidiMapping_iid)) {
        return offsetof(controllerObject, vtblIMidiMapping);
    }
    return -1;
}

tresult controllerQueryInterface(controllerObject* record, const TUID iid, void** obj) {
    ptrdiff_t offset = controllerInterfaceOffset(iid);
    if (offset < 0) {
        *obj = nullptr;
        return kNoInterface;
    }
    *obj = reinterpret_cast<char*>(record) + offset;
    recordAddRef(record);
    return kResultOk;
}

// The last release also gives back the handler reference, for hosts that
// never terminate or clear the handler before letting go.
uint32 controllerRelease(controllerObject* record) {
    uint32 count = recordDropRef(record);
    if (count == 0) {
        dropComponentHandler(record);
        free(record);
    }
    return count;
}

// --- FUnknown, through both interfaces ------------------------------------------

// [any thread] Counted atomically: hosts hold the controller from several
// threads.
using editControllerUnknown =
    unknownSlots<controllerObject, IEditController, controllerFromEditController,
                 controllerQueryInterface, controllerRelease>;
using midiMappingUnknown = unknownSlots<controllerObject, IMidiMapping, controllerFromMidiMapping,
                                        controllerQueryInterface, controllerRelease>;

// --- IEditController ----------------------------------------------------------------

// [main thread]
tresult controllerInitialize(IEditController* self, FUnknown* context) {
    controllerObject* record = controllerFromEditController(self);
    if (record->hostContext) {
        return kResultFalse;
    }
    record->hostContext = context;
    setDefaultValues(record);
    return kResultOk;
}

// [main thread]
tresult controllerTerminate(IEditController* self) {
    controllerObject* record = controllerFromEditController(self);
    record->hostContext = nullptr;
    dropComponentHandler(record);
    return kResultOk;
}

// [main thread] The processor's state blob: 8 bytes or more, of which the
// first two floats are read. A NaN in either refuses the whole blob.
tresult controllerSetComponentState(IEditController* self, IBStream* state) {
    controllerObject* record = controllerFromEditController(self);
    if (!state) {
        return kResultFalse;
    }
    double values[2];
    if (!stateLoad(state, stateLengthRule::atLeast, values)) {
        return kResultFalse;
    }
    record->values[0] = values[0];
    record->values[1] = values[1];
    return kResultOk;
}

// [main thread] The controller has no state of its own.
tresult controllerSetState(IEditController*, IBStream*) {
    return kNotImplemented;
}
tresult controllerGetState(IEditController*, IBStream*) {
    return kNotImplemented;
}

// [main thread]
int32 controllerGetParameterCount(IEditController*) {
    return 2;
}

// [main thread]
tresult controllerGetParameterInfo(IEditController*, int32 paramIndex, ParameterInfo* info) {
    if (static_cast<uint32>(paramIndex) > 1) {
        return kResultFalse;
    }
    *info = parameterInfo[paramIndex];
    return kResultOk;
}

// [any thread] Ids that name no parameter give 0.
ParamValue controllerNormalizedParamToPlain(IEditController*, ParamID id,
                                            ParamValue valueNormalized) {
    size_t j = 0;
    const paramData* data = dataById(id, &j);
    return data ? parameterToPlain(data, valueNormalized) : 0.0;
}

// [any thread]
ParamValue controllerPlainParamToNormalized(IEditController*, ParamID id, ParamValue plainValue) {
    size_t j = 0;
    const paramData* data = dataById(id, &j);
    return data ? parameterToNormalized(data, plainValue) : 0.0;
}

// [main thread]
ParamValue controllerGetParamNormalized(IEditController* self, ParamID id) {
    size_t j = 0;
    const paramData* data = dataById(id, &j);
    return data ? parameterToNormalized(data, controllerFromEditController(self)->values[j]) : 0.0;
}

// [main thread] Stored without telling anyone: the host made the change.
tresult controllerSetParamNormalized(IEditController* self, ParamID id, ParamValue value) {
    size_t j = 0;
    const paramData* data = dataById(id, &j);
    if (!data) {
        return kResultFalse;
    }
    controllerFromEditController(self)->values[j] =
        parameterAdjust(data, parameterToPlain(data, value));
    return kResultOk;
}

// [main thread] One reference for the handler held; the same handler again
// changes no count.
tresult controllerSetComponentHandler(IEditController* self, IComponentHandler* handler) {
    controllerObject* record = controllerFromEditController(self);
    if (handler == record->componentHandler) {
        return kResultOk;
    }
    dropComponentHandler(record);
    record->componentHandler = handler;
    if (handler) {
        handler->vtbl->addRef(handler);
    }
    return kResultOk;
}

// [main thread] No editor.
IPlugView* controllerCreateView(IEditController*, FIDString) {
    return nullptr;
}

// --- IMidiMapping ---------------------------------------------------------------------

// [main thread] No MIDI controller is mapped to a parameter.
tresult controllerGetMidiControllerAssignment(IMidiMapping*, int32, int16, CtrlNumber, ParamID*) {
    return kInvalidArgument;
}

const IEditControllerVtbl controllerVtblIEditController = {
    .queryInterface = editControllerUnknown::queryInterface,
    .addRef = editControllerUnknown::addRef,
    .release = editControllerUnknown::release,
    .initialize = controllerInitialize,
    .terminate = controllerTerminate,
    .setComponentState = controllerSetComponentState,
    .setState = controllerSetState,
    .getState = controllerGetState,
    .getParameterCount = controllerGetParameterCount,
    .getParameterInfo = controllerGetParameterInfo,
    .getParamStringByValue = controllerGetParamStringByValue,
    .getParamValueByString = controllerGetParamValueByString,
    .normalizedParamToPlain = controllerNormalizedParamToPlain,
    .plainParamToNormalized = controllerPlainParamToNormalized,
    .getParamNormalized = controllerGetParamNormalized,
    .setParamNormalized = controllerSetParamNormalized,
    .setComponentHandler = controllerSetComponentHandler,
    .createView = controllerCreateView,
};

const IMidiMappingVtbl controllerVtblIMidiMapping = {
    .queryInterface = midiMappingUnknown::queryInterface,
    .addRef = midiMappingUnknown::addRef,
    .release = midiMappingUnknown::release,
    .getMidiControllerAssignment = controllerGetMidiControllerAssignment,
};

} // namespace

// [any thread] The interface is chosen before anything is allocated.
tresult controllerCreate(FIDString iid, void** obj) {
    // IMidiMapping is answered by queryInterface but not offered at creation.
    ptrdiff_t offset = controllerInterfaceOffset(iid);
    if (offset != static_cast<ptrdiff_t>(offsetof(controllerObject, vtblIEditController))) {
        return kNoInterface;
    }
    auto* record = static_cast<controllerObject*>(malloc(sizeof(controllerObject)));
    if (!record) {
        return kOutOfMemory;
    }
    // cppcheck-suppress memsetClassFloat ; all-zero bytes are 0.0f in IEEE 754 (SSE2 only)
    memset(record, 0, sizeof *record);
    record->vtblIEditController = &controllerVtblIEditController;
    record->vtblIMidiMapping = &controllerVtblIMidiMapping;
    record->refCount = 1;
    record->hostContext = nullptr;
    record->componentHandler = nullptr;
    // Defaults from creation on, so a host that asks before initialize gets them.
    setDefaultValues(record);
    *obj = record;
    return kResultOk;
}
