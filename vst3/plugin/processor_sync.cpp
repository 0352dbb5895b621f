// SPDX-License-Identifier: MIT
// Parameter intake on the audio thread and the state exchange with the
// host's other threads. The two sides share syncValues, inSync and
// statePending under syncLock; the audio side never waits for it.
#include <stdlib.h>
#include <string.h>

#include "parameters.h"
#include "processor.h"
#include "state_blob.h"
#include "sync_lock.h"

namespace {

void applyToDsp(pluginObject* record, size_t j, float value) {
    dspSetParameter(&record->dspCoeffs, parameterInData[j].index, value);
}

// [audio thread] With the lock held: bring the audio side and the shared
// copy back in step after a setState or getState.
void reconcile(pluginObject* record) {
    if (record->inSync) {
        return;
    }
    for (size_t j = 0; j < 2; ++j) {
        if (record->statePending) {
            record->paramValues[j] = record->syncValues[j];
            applyToDsp(record, j, record->paramValues[j]);
        } else if (!(record->paramValues[j] == record->syncValues[j])) {
            record->syncValues[j] = record->paramValues[j];
            applyToDsp(record, j, record->paramValues[j]);
        }
    }
    record->inSync = 1;
    record->statePending = 0;
}

// [audio thread] The point of a queue this pass takes, if any: the first
// pass takes point 0 at offset 0, the last pass the last point at offset 1
// or more. Points in between are never read.
bool pointForPass(IParamValueQueue* queue, bool firstPass, ParamValue* value) {
    int32 count = queue->vtbl->getPointCount(queue);
    if (count <= 0) {
        return false;
    }
    int32 offset = -1;
    if (queue->vtbl->getPoint(queue, firstPass ? 0 : count - 1, &offset, value) != kResultOk) {
        return false;
    }
    return firstPass ? offset == 0 : offset >= 1;
}

} // namespace

// [audio thread]
void processParams(pluginObject* record, const ProcessData* data, bool firstPass) {
    bool locked = syncTryLock(&record->syncLock);
    if (locked) {
        reconcile(record);
    }
    IParameterChanges* changes = data->inputParameterChanges;
    int32 count = changes ? changes->vtbl->getParameterCount(changes) : 0;
    for (int32 q = 0; q < count; ++q) {
        IParamValueQueue* queue = changes->vtbl->getParameterData(changes, q);
        ParamValue normalized = 0;
        if (!queue || !pointForPass(queue, firstPass, &normalized)) {
            continue;
        }
        int32 p = parameterIndexById(queue->vtbl->getParameterId(queue));
        if (p == parameterNone) {
            continue;
        }
        size_t j = parameterInfoToDataIndex[p];
        const paramData* data_j = &parameterInData[j];
        // A NaN point maps to a NaN, which the intake refuses.
        if (!parameterIntake(data_j, parameterToPlain(data_j, normalized),
                             &record->paramValues[j])) {
            continue;
        }
        if (locked) {
            record->syncValues[j] = record->paramValues[j];
            applyToDsp(record, j, record->paramValues[j]);
        }
    }
    if (locked) {
        syncUnlock(&record->syncLock);
    }
}

// [any thread but the audio thread] The stream is read and the values
// adjusted outside the lock; inside it only they and the flags are stored.
tresult pluginSetState(IComponent* self, IBStream* stream) {
    pluginObject* record = pluginFromComponent(self);
    if (!stream) {
        return kResultFalse;
    }
    double values[2];
    if (!stateLoad(stream, stateLengthRule::exact, values)) {
        return kResultFalse;
    }
    syncSpinLock(&record->syncLock);
    record->inSync = 0;
    record->syncValues[0] = static_cast<float>(values[0]);
    record->syncValues[1] = static_cast<float>(values[1]);
    record->statePending = 1;
    syncUnlock(&record->syncLock);
    return kResultOk;
}

// [any thread but the audio thread] Saves the shared copy; clearing inSync
// asks the next locked pass to publish what the audio side took meanwhile.
// Saves may overlap: each writes only to the stream it was given, never
// through saveStream, which another save may have replaced meanwhile.
tresult pluginGetState(IComponent* self, IBStream* stream) {
    pluginObject* record = pluginFromComponent(self);
    if (!stream) {
        return kResultFalse;
    }
    __atomic_store_n(&record->saveStream, stream, __ATOMIC_RELAXED);
    void* staging = malloc(sizeof record->syncValues);
    if (!staging) {
        return kResultFalse;
    }
    syncSpinLock(&record->syncLock);
    memcpy(staging, record->syncValues, sizeof record->syncValues);
    record->inSync = 0;
    syncUnlock(&record->syncLock);
    bool written = stateWrite(stream, staging);
    free(staging);
    return written ? kResultOk : kResultFalse;
}
