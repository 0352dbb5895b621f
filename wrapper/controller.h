// The edit controller: describes the parameters to the host, converts their
// values and keeps its own copy of them.
#pragma once

#include "object.h"
#include "vst3_abi.h"

struct controllerObject {
    const IEditControllerVtbl* vtblIEditController; // also the record's FUnknown identity
    const IMidiMappingVtbl* vtblIMidiMapping;
    uint32 refCount;       // changed only atomically (object.h): hosts count from any thread
    FUnknown* hostContext; // non-null while initialised; never called or counted
    double values[2];      // plain values, Cutoff then Gain
    IComponentHandler* componentHandler; // one reference held while non-null
};

// Creates a record for the interface iid names (factory createInstance).
tresult controllerCreate(FIDString iid, void** obj);
