// SPDX-License-Identifier: MIT
// The context a host hands to initialize: an object of its own that the
// plug-in may ask for host interfaces. Ours offers none beyond FUnknown.
#pragma once

#include "vst3_abi.h"

class HostContext {
  public:
    HostContext() : iface_{&vtbl} {}
    HostContext(const HostContext&) = delete;
    HostContext& operator=(const HostContext&) = delete;

    FUnknown* iface() { return &iface_; }

  private:
    static tresult queryInterface(FUnknown* self, const TUID iid, void** obj) {
        if (uidEqual(iid, Steinberg_FUnknown_iid)) {
            *obj = self;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // It lives as long as the instance that holds it, whatever the count.
    static uint32 addRef(FUnknown*) { return 1; }
    static uint32 release(FUnknown*) { return 1; }
    static constexpr FUnknownVtbl vtbl = {
        .queryInterface = queryInterface,
        .addRef = addRef,
        .release = release,
    };

    FUnknown iface_;
};
