// SPDX-License-Identifier: MIT
// An LV2 plug-in as a render's plug-in: its parameters are its control
// ports, named by symbol or name, whose values are plain numbers in the
// ports' own units, written to the port before the block's run().
#pragma once

#include "lv2_host.h"
#include "render_plugin.h"

class Lv2RenderPlugin : public RenderPlugin {
  public:
    // `plugin` as Lv2Plugin::open takes it.
    bool open(const std::string& plugin, std::string& error);
    std::string name() const { return plugin_.name(); }
    // Its name, URI, ports and presets, for --info.
    void printInfo() const;

    const std::vector<RenderParameter>& parameters() const override { return parameters_; }
    ParamValue valueFromPlain(ParamID id, double plain) const override;
    ParamValue withinRange(ParamID id, ParamValue value) const override;
    double plainFromValue(ParamID id, ParamValue value) const override;
    std::unique_ptr<ChannelProcessor> makeProcessor(double rate, int32_t blockSize, int channels,
                                                    const std::vector<ParameterValue>& initial,
                                                    std::string& error) const override;

  private:
    Lv2Plugin plugin_;
    std::vector<RenderParameter> parameters_; // id: the position in plugin_.controls()
};
