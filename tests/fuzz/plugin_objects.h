// SPDX-License-Identifier: MIT
// The plug-in's objects made in-process through its factory, as a host
// makes them, and the plain facts about its two parameters that every
// harness checks against.
#pragma once

#include <string.h>

#include <vector>

#include "factory.h"
#include "fuzz_check.h"
#include "ids.h"
#include "interface_calls.h"
#include "plugin_module.h"
#include "byte_stream.h"
#include "state_bytes.h"

inline constexpr ParamID cutoffId = 0x6A566FCD;
inline constexpr ParamID gainId = 0x686AF6FF;
inline constexpr ParamID parameterIds[2] = {cutoffId, gainId};
inline constexpr double parameterMin[2] = {20.0, -20.0};
inline constexpr double parameterMax[2] = {20000.0, 20.0};

// The clamp every stored value passes: NaN is never stored, so it is not
// handled here.
inline float clampToRange(size_t j, float value) {
    double v = static_cast<double>(value);
    if (parameterMin[j] > v) {
        return static_cast<float>(parameterMin[j]);
    }
    if (parameterMax[j] < v) {
        return static_cast<float>(parameterMax[j]);
    }
    return value;
}

inline bool isNaNBits(uint32_t bits) {
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
}

// Any non-null context marks an object initialised; it is never called.
inline FUnknown* fuzzHostContext() {
    static FUnknown context{};
    return &context;
}

inline IComponent* createProcessor() {
    auto* component =
        hostCreate<IComponent>(GetPluginFactory(), dataPluginCID, Steinberg_Vst_IComponent_iid);
    FUZZ_CHECK(component != nullptr, "processor created");
    FUZZ_CHECK(component->vtbl->initialize(component, fuzzHostContext()) == kResultOk,
               "processor initialised");
    return component;
}

inline IEditController* createController() {
    auto* controller = hostCreate<IEditController>(GetPluginFactory(), dataControllerCID,
                                                   Steinberg_Vst_IEditController_iid);
    FUZZ_CHECK(controller != nullptr, "controller created");
    FUZZ_CHECK(controller->vtbl->initialize(controller, fuzzHostContext()) == kResultOk,
               "controller initialised");
    return controller;
}

inline void destroy(IComponent* component) {
    component->vtbl->setActive(component, 0);
    component->vtbl->terminate(component);
    FUZZ_CHECK(component->vtbl->release(component) == 0, "processor freed by its last release");
}

inline void destroy(IEditController* controller) {
    controller->vtbl->terminate(controller);
    FUZZ_CHECK(controller->vtbl->release(controller) == 0, "controller freed by its last release");
}

// What getState writes: exactly 8 bytes in one write of 8, both values
// inside their ranges.
inline std::vector<uint8_t> savedState(IComponent* component) {
    ByteStream stream;
    FUZZ_CHECK(component->vtbl->getState(component, stream.iface()) == kResultOk, "getState saves");
    FUZZ_CHECK(stream.bytes().size() == 8, "getState writes exactly 8 bytes");
    FUZZ_CHECK(stream.count(ByteStream::Op::Write) == 1, "getState writes once");
    float values[2];
    memcpy(values, stream.bytes().data(), 8);
    for (size_t j = 0; j < 2; ++j) {
        FUZZ_CHECK(values[j] >= parameterMin[j] && values[j] <= parameterMax[j],
                   "saved values lie inside their ranges");
    }
    return stream.bytes();
}

inline tresult loadState(IComponent* component, const std::vector<uint8_t>& bytes) {
    ByteStream stream(bytes);
    return component->vtbl->setState(component, stream.iface());
}
