// SPDX-License-Identifier: MIT
// A CLAP module as a render's plug-in: the values its processors take are
// plain ones, held to the ranges its parameters give; a stereo file goes
// through one stereo instance, any other file through one mono instance per
// channel, each layout selected through its port configurations while the
// instance is inactive; changes reach the plug-in as parameter value events
// at the samples they take effect.
#pragma once

#include <string>
#include <vector>

#include "clap_instance.h"
#include "clap_module.h"
#include "render_plugin.h"

class ClapRenderPlugin : public RenderPlugin {
  public:
    // `path` is the .clap file. False, with `error` set, when it cannot be
    // loaded or its first plug-in cannot be made.
    bool open(const std::string& path, std::string& error);
    std::string name() const;
    // Its descriptor, parameters with the plug-in's texts, and port
    // configurations, for --info.
    void printInfo() const;

    const std::vector<RenderParameter>& parameters() const override { return parameters_; }
    ParamValue valueFromPlain(ParamID id, double plain) const override;
    ParamValue withinRange(ParamID id, ParamValue value) const override;
    double plainFromValue(ParamID id, ParamValue value) const override;
    int processorChannels(int channels) const override;
    std::unique_ptr<ChannelProcessor> makeProcessor(double rate, int32_t blockSize, int channels,
                                                    const std::vector<ParameterValue>& initial,
                                                    std::string& error) const override;

  private:
    ClapModule module_;
    const clap_plugin_descriptor_t* descriptor_ = nullptr;
    // An inactive instance that answers for the plug-in: its parameters,
    // texts and layouts. Only the main thread asks it.
    ClapInstance controller_;
    std::vector<ClapParameter> ranges_;
    std::vector<RenderParameter> parameters_;
    bool stereo_ = false; // a two-channel layout, by default or by selection
};
