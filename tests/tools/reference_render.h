// SPDX-License-Identifier: MIT
// One channel rendered through the test host's own loader and host objects,
// independent of the tools' host code: what hs1-render must reproduce.
//
// The sequence is the renderer's: processor and controller initialised, the
// processor's state handed to the controller, mono buses, setupProcessing,
// setActive; settings handed over in an empty block and the processor
// reactivated, so that they hold from the first sample; then the blocks.
#pragma once

#include <string.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ids.h"
#include "interface_calls.h"
#include "plugin_module.h"
#include "byte_stream.h"
#include "param_changes.h"
#include "process_block.h"

namespace reference {

inline constexpr ParamID cutoffId = 0x6A566FCD;
inline constexpr ParamID gainId = 0x686AF6FF;

// A context object for initialize; the plug-in only keeps the pointer.
struct Context {
    FUnknown iface{&vtbl};
    static tresult queryInterface(FUnknown*, const TUID, void** obj) {
        *obj = nullptr;
        return kNoInterface;
    }
    static uint32 count(FUnknown*) { return 1; }
    static constexpr FUnknownVtbl vtbl = {queryInterface, count, count};
};

// The normalized values a block starts with; called once per block with
// its first sample's index, an empty list for no change.
using Automation = std::function<std::vector<std::pair<ParamID, double>>(size_t firstSample)>;

class Channel {
  public:
    explicit Channel(PluginModule& module) {
        IPluginFactory3* factory = module.factory();
        component = hostCreate<IComponent>(factory, dataPluginCID, Steinberg_Vst_IComponent_iid);
        component->vtbl->initialize(component, &context.iface);
        processor = hostQuery<IAudioProcessor>(component, Steinberg_Vst_IAudioProcessor_iid);
        controller = hostCreate<IEditController>(factory, dataControllerCID,
                                                 Steinberg_Vst_IEditController_iid);
        controller->vtbl->initialize(controller, &context.iface);
        ByteStream state;
        component->vtbl->getState(component, state.iface());
        controller->vtbl->setComponentState(controller, state.iface());
    }
    ~Channel() {
        controller->vtbl->terminate(controller);
        controller->vtbl->release(controller);
        component->vtbl->terminate(component);
        processor->vtbl->release(processor);
        component->vtbl->release(component);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    double normalizedFromText(ParamID id, const char16_t* text) {
        std::u16string copy = text;
        double value = 0;
        controller->vtbl->getParamValueByString(controller, id, copy.data(), &value);
        return value;
    }
    double normalizedFromPlain(ParamID id, double plain) {
        return controller->vtbl->plainParamToNormalized(controller, id, plain);
    }

    std::vector<float> render(const std::vector<float>& input, double rate, int32 block,
                              const std::vector<std::pair<ParamID, double>>& settings,
                              const Automation& automation = {}) {
        SpeakerArrangement mono = kSpeakerM;
        processor->vtbl->setBusArrangements(processor, &mono, 1, &mono, 1);
        component->vtbl->activateBus(component, kAudio, kInput, 0, 1);
        component->vtbl->activateBus(component, kAudio, kOutput, 0, 1);
        ProcessSetup setup{2, kSample32, block, rate};
        processor->vtbl->setupProcessing(processor, &setup);
        component->vtbl->setActive(component, 1);
        if (!settings.empty()) {
            std::deque<ParamValueQueue> queues; // each stays where it was made
            ParamChanges changes;
            for (const auto& [id, value] : settings) {
                queues.emplace_back(id);
                queues.back().add(0, value);
                changes.addQueue(&queues.back());
            }
            process(nullptr, nullptr, 0, changes.iface());
            component->vtbl->setActive(component, 0);
            component->vtbl->setActive(component, 1);
        }
        std::vector<float> in = input;
        std::vector<float> out(input.size());
        for (size_t start = 0; start < in.size(); start += static_cast<size_t>(block)) {
            auto count =
                static_cast<int32>(std::min(in.size() - start, static_cast<size_t>(block)));
            std::deque<ParamValueQueue> queues;
            ParamChanges changes;
            if (automation) {
                for (const auto& [id, value] : automation(start)) {
                    queues.emplace_back(id);
                    queues.back().add(0, value);
                    changes.addQueue(&queues.back());
                }
            }
            process(in.data() + start, out.data() + start, count, changes.iface());
        }
        component->vtbl->setActive(component, 0);
        return out;
    }

  private:
    void process(float* input, float* output, int32 count, IParameterChanges* changes) {
        processMono(processor, input, output, count, changes);
    }

    Context context;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
};

} // namespace reference
