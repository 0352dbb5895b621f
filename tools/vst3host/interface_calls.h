// SPDX-License-Identifier: MIT
// The two calls every host makes to get at a plug-in's interfaces: create an
// object of a class, and ask one interface for another.
#pragma once

#include "vst3_abi.h"

// Creates an object of the class cid and hands back the interface iid names;
// null when the factory refuses.
template <class Interface>
Interface* hostCreate(IPluginFactory3* factory, const char* cid, const char* iid) {
    void* obj = nullptr;
    if (factory->vtbl->createInstance(factory, cid, iid, &obj) != kResultOk) {
        return nullptr;
    }
    return static_cast<Interface*>(obj);
}

// Asks any interface for another one; null when it has none.
template <class Interface, class From> Interface* hostQuery(From* from, const char* iid) {
    void* obj = nullptr;
    if (from->vtbl->queryInterface(from, iid, &obj) != kResultOk) {
        return nullptr;
    }
    return static_cast<Interface*>(obj);
}
