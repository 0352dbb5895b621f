// SPDX-License-Identifier: MIT
// One instance of a module's audio effect, driven through the host sequence:
// processor and edit controller created and initialised, the processor's
// state handed to the controller, mono buses arranged and activated; then
// setupProcessing, setActive and process blocks; and all of it undone.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host_context.h"
#include "param_changes.h"
#include "plugin_module.h"
#include "vst3_abi.h"

struct ParameterDescription {
    ParamID id = 0;
    std::string title;
    std::string units;
    int32 stepCount = 0;
    ParamValue defaultNormalized = 0;
    int32 flags = 0;
};

// A parameter and the normalized value it is to have.
using ParameterValue = std::pair<ParamID, ParamValue>;

class PluginInstance {
  public:
    PluginInstance() = default;
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;
    ~PluginInstance() { destroy(); }

    // Creates the module's first audio effect class. False, with `error` set,
    // when the module has none or the plug-in refuses a step; what was made
    // is undone then.
    bool create(const PluginModule& module, std::string& error);

    const std::vector<ParameterDescription>& parameters() const { return parameters_; }
    // By title, as a host's user names the parameter; null for none.
    const ParameterDescription* findParameter(const std::string& title) const;

    // Conversions of the controller.
    bool normalizedFromText(ParamID id, const std::string& text, ParamValue& normalized) const;
    std::string textFromNormalized(ParamID id, ParamValue normalized) const;
    ParamValue plainFromNormalized(ParamID id, ParamValue normalized) const;
    ParamValue normalizedFromPlain(ParamID id, ParamValue plain) const;

    // setupProcessing and activation. The `initial` values hold from the
    // first sample on: a host's settings made before playback starts do not
    // glide in.
    bool start(double sampleRate, int32 maxBlockSize, const std::vector<ParameterValue>& initial,
               std::string& error);
    // One block of at most maxBlockSize samples; `input` and `output` may be
    // the same buffer. `changes` may be null.
    void process(float* input, float* output, int32 numSamples, ParamChanges* changes);
    void stop();

  private:
    bool fail(std::string& error, const std::string& message);
    bool createObjects(const PluginModule& module, std::string& error);
    bool arrangeBuses(std::string& error);
    void readParameters();
    void destroy();

    HostContext context_;
    ParamChanges outputChanges_;
    IComponent* component_ = nullptr;
    IAudioProcessor* processor_ = nullptr;
    IEditController* controller_ = nullptr;
    bool componentInitialized_ = false;
    bool controllerInitialized_ = false;
    bool controllerIsComponent_ = false;
    bool active_ = false;
    std::vector<ParameterDescription> parameters_;
};
