// SPDX-License-Identifier: MIT
// A VST 3 module as a render's plug-in: the values its processors take are
// normalized ones, converted by one controller of its own as a host does,
// and each processor is an instance of the module's effect.
#pragma once

#include <mutex>

#include "plugin_module.h"
#include "render_plugin.h"

class Vst3RenderPlugin : public RenderPlugin {
  public:
    // False, with `error` set, when the module's effect cannot be made.
    bool open(const PluginModule& module, std::string& error);
    // The controller that converts the values, for what only VST 3 shows.
    const PluginInstance& controller() const { return controller_; }

    const std::vector<RenderParameter>& parameters() const override { return parameters_; }
    ParamValue valueFromPlain(ParamID id, double plain) const override;
    ParamValue withinRange(ParamID id, ParamValue value) const override;
    double plainFromValue(ParamID id, ParamValue value) const override;
    std::unique_ptr<ChannelProcessor> makeProcessor(double rate, int32_t blockSize, int channels,
                                                    const std::vector<ParameterValue>& initial,
                                                    std::string& error) const override;

  private:
    const PluginModule* module_ = nullptr;
    PluginInstance controller_;
    mutable std::mutex controllerTurn_; // renders of several files convert at once
    std::vector<RenderParameter> parameters_;
};
