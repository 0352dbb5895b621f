// SPDX-License-Identifier: MIT
#include "plugin_instance.h"

#include <string.h>

#include "byte_stream.h"
#include "factory_info.h"
#include "interface_calls.h"
#include "utf16.h"

namespace {

// ProcessSetup processMode: a file render, not bound to real time.
constexpr int32 kProcessModeOffline = 2;

std::string code(tresult result) {
    return "result " + std::to_string(result);
}

} // namespace

// Every refusal in createObjects and arrangeBuses goes through here, so a half-built instance is
// undone in one place. The false it returns lets a caller report, clean up and leave in a single
// statement.
bool PluginInstance::fail(std::string& error, const std::string& message) {
    error = message;
    destroy();
    return false;
}

// Starts from an empty instance, so it may be called again on one already in use. The two helpers
// undo everything themselves when they fail, hence the bare return. Parameters are read last
// because they need the controller that createObjects leaves behind.
bool PluginInstance::create(const PluginModule& module, std::string& error) {
    destroy();
    if (!createObjects(module, error) || !arrangeBuses(error)) {
        return false;
    }
    readParameters();
    return true;
}

bool PluginInstance::createObjects(const PluginModule& module, std::string& error) {
    IPluginFactory3* factory = module.factory();
    TUID effectCid{};
    bool found = false;
    // The `!found` test ends the scan at the first match, so later effect classes are ignored. An
    // index whose info cannot be read is skipped, not treated as an error.
    for (int32 index = 0; !found && index < factory->vtbl->countClasses(factory); ++index) {
        PClassInfo info{};
        // The comparison is bounded by the field's size, so a category that fills its array
        // without a terminating zero is not read past its end.
        if (factory->vtbl->getClassInfo(factory, index, &info) == kResultOk &&
            strncmp(info.category, kAudioEffectClass, sizeof(info.category)) == 0) {
            memcpy(effectCid, info.cid, sizeof(TUID));
            found = true;
        }
    }
    if (!found) {
        return fail(error, module.binaryPath() + " holds no audio effect class");
    }

    component_ = hostCreate<IComponent>(factory, effectCid, Steinberg_Vst_IComponent_iid);
    if (!component_) {
        return fail(error, "the plug-in refuses to create its processor");
    }
    tresult result = component_->vtbl->initialize(component_, context_.iface());
    if (result != kResultOk) {
        return fail(error, "the processor refuses initialize (" + code(result) + ")");
    }
    // Set only after initialize succeeded. destroy() looks at it to decide whether terminate is
    // due, so a component that refused is released without being terminated.
    componentInitialized_ = true;
    // A second interface of the plug-in's processor, holding a reference of its own that destroy()
    // gives back separately from component_.
    processor_ = hostQuery<IAudioProcessor>(component_, Steinberg_Vst_IAudioProcessor_iid);
    if (!processor_) {
        return fail(error, "the processor has no IAudioProcessor interface");
    }

    // A separate controller class, or a component that is its own controller.
    TUID controllerCid{};
    if (component_->vtbl->getControllerClassId(component_, controllerCid) == kResultOk) {
        controller_ =
            hostCreate<IEditController>(factory, controllerCid, Steinberg_Vst_IEditController_iid);
    }
    // Reached with no controller both when the component names no class and when the named class
    // could not be created. The component itself is then asked for the interface.
    if (!controller_) {
        controller_ = hostQuery<IEditController>(component_, Steinberg_Vst_IEditController_iid);
        controllerIsComponent_ = controller_ != nullptr;
    }
    if (!controller_) {
        return fail(error, "the plug-in has no edit controller");
    }
    // A component that is its own controller was already initialised above. Skipping it here keeps
    // controllerInitialized_ false, so destroy() terminates the shared object once, through
    // component_, and only releases the controller reference.
    if (!controllerIsComponent_) {
        result = controller_->vtbl->initialize(controller_, context_.iface());
        if (result != kResultOk) {
            return fail(error, "the edit controller refuses initialize (" + code(result) + ")");
        }
        controllerInitialized_ = true;
    }

    // The controller learns the processor's values from its state.
    ByteStream state;
    // A component that gives no state is tolerated: the controller then simply keeps its own
    // values.
    if (component_->vtbl->getState(component_, state.iface()) == kResultOk) {
        // Writing left the stream's position behind the data; without going back, the controller
        // would start reading at the end.
        state.rewind();
        controller_->vtbl->setComponentState(controller_, state.iface());
    }
    return true;
}

// Runs between initialisation and start(), while the component is still inactive. The checks go
// from cheap questions to binding requests: bus counts, channel counts, arrangement, activation,
// then sample size.
bool PluginInstance::arrangeBuses(std::string& error) {
    int32 inputs = component_->vtbl->getBusCount(component_, kAudio, kInput);
    int32 outputs = component_->vtbl->getBusCount(component_, kAudio, kOutput);
    BusInfo input{};
    BusInfo output{};
    // The order of the conditions matters: bus 0 is asked about only once both counts show that it
    // exists.
    if (inputs < 1 || outputs < 1 ||
        component_->vtbl->getBusInfo(component_, kAudio, kInput, 0, &input) != kResultOk ||
        component_->vtbl->getBusInfo(component_, kAudio, kOutput, 0, &output) != kResultOk) {
        return fail(error, "the plug-in has no main audio input and output bus");
    }
    if (input.channelCount != 1 || output.channelCount != 1) {
        return fail(error, "the plug-in's main buses are not mono (" +
                               std::to_string(input.channelCount) + " in, " +
                               std::to_string(output.channelCount) + " out)");
    }

    // Mono main buses; any further bus keeps the arrangement it has.
    auto arrangements = [this](BusDirection direction, int32 count) {
        // All entries start as mono and the loop begins at 1, so the main bus stays mono. With
        // three buses, entries 1 and 2 are filled from the processor's present arrangement.
        std::vector<SpeakerArrangement> list(static_cast<size_t>(count), kSpeakerM);
        for (int32 i = 1; i < count; ++i) {
            processor_->vtbl->getBusArrangement(processor_, direction, i,
                                                &list[static_cast<size_t>(i)]);
        }
        return list;
    };
    std::vector<SpeakerArrangement> in = arrangements(kInput, inputs);
    std::vector<SpeakerArrangement> out = arrangements(kOutput, outputs);
    // One call settles all buses of both directions, so each list must have exactly as many
    // entries as the count passed with it.
    tresult result =
        processor_->vtbl->setBusArrangements(processor_, in.data(), inputs, out.data(), outputs);
    if (result != kResultOk) {
        return fail(error, "the plug-in refuses mono buses (" + code(result) + ")");
    }
    // Only bus 0 of each direction is switched on; process() supplies buffers for just that one.
    for (BusDirection direction : {kInput, kOutput}) {
        result = component_->vtbl->activateBus(component_, kAudio, direction, 0, 1);
        if (result != kResultOk) {
            return fail(error,
                        "the plug-in refuses to activate its main buses (" + code(result) + ")");
        }
    }
    // start() and process() both use kSample32 without asking again, so the answer has to be
    // settled here.
    result = processor_->vtbl->canProcessSampleSize(processor_, kSample32);
    if (result != kResultOk) {
        return fail(error, "the plug-in cannot process 32-bit float samples");
    }
    return true;
}

void PluginInstance::readParameters() {
    parameters_.clear();
    int32 count = controller_->vtbl->getParameterCount(controller_);
    for (int32 index = 0; index < count; ++index) {
        ParameterInfo info{};
        if (controller_->vtbl->getParameterInfo(controller_, index, &info) != kResultOk) {
            // A skipped entry shifts the later ones, so a position in parameters_ need not equal
            // the controller's index. Use the stored id to address a parameter.
            continue;
        }
        ParameterDescription description;
        description.id = info.id;
        description.title = utf8FromUtf16(info.title, 128);
        description.units = utf8FromUtf16(info.units, 128);
        description.stepCount = info.stepCount;
        description.defaultNormalized = info.defaultNormalizedValue;
        description.flags = info.flags;
        parameters_.push_back(description);
    }
}

// The match is exact, including case, and the first of several equal titles wins. The pointer
// leads into parameters_ and is invalid after the next create() or destruction.
const ParameterDescription* PluginInstance::findParameter(const std::string& title) const {
    for (const ParameterDescription& parameter : parameters_) {
        if (parameter.title == title) {
            return &parameter;
        }
    }
    return nullptr;
}

bool PluginInstance::normalizedFromText(ParamID id, const std::string& text,
                                        ParamValue& normalized) const {
    // A named copy gives the call a writable, zero-terminated buffer that lives until it returns.
    std::u16string units = utf16FromUtf8(text);
    return controller_->vtbl->getParamValueByString(controller_, id, units.data(), &normalized) ==
           kResultOk;
}

std::string PluginInstance::textFromNormalized(ParamID id, ParamValue normalized) const {
    String128 text{};
    if (controller_->vtbl->getParamStringByValue(controller_, id, normalized, text) != kResultOk) {
        // A placeholder for display when the controller declines the conversion; it is not
        // reported as an error.
        return "?";
    }
    return utf8FromUtf16(text, 128);
}

// Like the other conversions, this dereferences controller_ unchecked, so create() must have
// succeeded first.
ParamValue PluginInstance::plainFromNormalized(ParamID id, ParamValue normalized) const {
    return controller_->vtbl->normalizedParamToPlain(controller_, id, normalized);
}

ParamValue PluginInstance::normalizedFromPlain(ParamID id, ParamValue plain) const {
    return controller_->vtbl->plainParamToNormalized(controller_, id, plain);
}

// Needs a successful create(). Errors are set directly and not through fail(), so a refused rate
// or block size leaves the objects in place and start() can be tried again with other values.
bool PluginInstance::start(double sampleRate, int32 maxBlockSize,
                           const std::vector<ParameterValue>& initial, std::string& error) {
    // setupProcessing is only allowed while the component is inactive, so a running instance is
    // stopped first.
    stop();
    ProcessSetup setup{kProcessModeOffline, kSample32, maxBlockSize, sampleRate};
    tresult result = processor_->vtbl->setupProcessing(processor_, &setup);
    if (result != kResultOk) {
        error = "the plug-in refuses " + std::to_string(sampleRate) + " Hz with blocks of " +
                std::to_string(maxBlockSize) + " (" + code(result) + ")";
        return false;
    }
    result = component_->vtbl->setActive(component_, 1);
    if (result != kResultOk) {
        error = "the plug-in refuses to activate (" + code(result) + ")";
        return false;
    }
    // From here on stop() has something to undo.
    active_ = true;
    if (!initial.empty()) {
        // Settings reach the processor only through process. An empty block
        // hands them over; reactivating then resets the filter to them, so
        // the first sample is already rendered at the settings rather than
        // gliding there from the defaults.
        ParamChanges changes;
        for (const ParameterValue& value : initial) {
            // Controller and processor keep separate values. The controller is told directly,
            // while the processor gets the same value through the change list, at sample offset 0.
            controller_->vtbl->setParamNormalized(controller_, value.first, value.second);
            changes.add(value.first, 0, value.second);
        }
        processor_->vtbl->setProcessing(processor_, 1);
        // With zero samples there is nothing to read or write, which is why null buffers will do.
        process(nullptr, nullptr, 0, &changes);
        processor_->vtbl->setProcessing(processor_, 0);
        component_->vtbl->setActive(component_, 0);
        result = component_->vtbl->setActive(component_, 1);
        if (result != kResultOk) {
            // The component is already inactive at this point; clearing the flag keeps stop() from
            // deactivating it a second time.
            active_ = false;
            error = "the plug-in refuses to activate (" + code(result) + ")";
            return false;
        }
    }
    // Plug-ins that need no notice of processing answer kNotImplemented.
    processor_->vtbl->setProcessing(processor_, 1);
    return true;
}

void PluginInstance::process(float* input, float* output, int32 numSamples, ParamChanges* changes) {
    // A bus takes an array of channel pointers, so each mono buffer is wrapped in an array of one.
    // These arrays and the bus records live on the stack and are valid only during this call.
    float* inputChannels[1] = {input};
    float* outputChannels[1] = {output};
    AudioBusBuffers inputBus{};
    inputBus.numChannels = 1;
    inputBus.channelBuffers32 = inputChannels;
    AudioBusBuffers outputBus{};
    outputBus.numChannels = 1;
    outputBus.channelBuffers32 = outputChannels;
    // The list is a member reused from block to block; clearing it leaves only the changes of the
    // coming call.
    outputChanges_.clear();

    // Zero-initialising leaves the fields not set below null, among them the event lists and the
    // process context.
    ProcessData data{};
    data.processMode = kProcessModeOffline;
    data.symbolicSampleSize = kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = changes ? changes->iface() : nullptr;
    data.outputParameterChanges = outputChanges_.iface();
    processor_->vtbl->process(processor_, &data);
}

// The calls undo start() in reverse order. The flag makes a repeated call do nothing and keeps an
// instance that was never created from touching null pointers.
void PluginInstance::stop() {
    if (active_) {
        processor_->vtbl->setProcessing(processor_, 0);
        component_->vtbl->setActive(component_, 0);
        active_ = false;
    }
}

// Undoes creation in reverse and copes with any stage of it, since each pointer and flag is tested
// on its own. The destructor, create() and fail() all rely on that.
void PluginInstance::destroy() {
    stop();
    if (controller_) {
        if (controllerInitialized_) {
            controller_->vtbl->terminate(controller_);
        }
        controller_->vtbl->release(controller_);
        controller_ = nullptr;
    }
    if (processor_) {
        processor_->vtbl->release(processor_);
        processor_ = nullptr;
    }
    if (component_) {
        if (componentInitialized_) {
            component_->vtbl->terminate(component_);
        }
        component_->vtbl->release(component_);
        component_ = nullptr;
    }
    // Cleared so that a following create() does not inherit the state of the previous objects.
    componentInitialized_ = false;
    controllerInitialized_ = false;
    controllerIsComponent_ = false;
    parameters_.clear();
}
