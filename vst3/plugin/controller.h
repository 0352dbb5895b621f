// SPDX-License-Identifier: MIT
// The edit controller: describes the parameters to the host, converts their
// values and keeps its own copy of them.
#pragma once

#include "object.h"
#include "vst3_abi.h"

// The fields keep the published order; the comments group them by owner
// (setup: creation and initialize/terminate).
struct controllerObject {
    // setup
    const IEditControllerVtbl* vtblIEditController; // also the record's FUnknown identity
    const IMidiMappingVtbl* vtblIMidiMapping;
    // any thread
    uint32 refCount; // changed only atomically (object.h): hosts count from any thread
    // setup
    FUnknown* hostContext; // non-null while initialised; never called or counted
    // main thread
    double values[2];                    // plain values, Cutoff then Gain
    IComponentHandler* componentHandler; // one reference held while non-null
};

// Creates a record for the interface iid names (factory createInstance).
tresult controllerCreate(FIDString iid, void** obj);
