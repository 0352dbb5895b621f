// SPDX-License-Identifier: MIT
// The parameter settings of a render, resolved against the plug-in: --set
// texts turned into normalized values by the controller, --automate lanes
// turned into normalized values at any time.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "automation.h"
#include "plugin_instance.h"
#include "render_options.h"

struct AutomationLane {
    ParamID id = 0;
    std::string title;
    Automation automation;
};

class ParameterPlan {
  public:
    // Looks every name up by its title (case does not matter), reads each
    // value as a number in the parameter's unit and converts it as a host
    // does, through plainParamToNormalized, clamped to the normalized range
    // 0..1. False, with `error` set, for an unknown name, a text that is no
    // number or a value the parameter cannot take; notes on clamped values,
    // with the value used, go to `warnings`.
    bool resolve(const PluginInstance& plugin, const RenderOptions& options,
                 std::vector<std::string>& warnings, std::string& error);

    // Every parameter that the plan sets, with its value at that time.
    std::vector<ParameterValue> valuesAt(const PluginInstance& plugin, double seconds) const;
    const std::vector<AutomationLane>& lanes() const { return lanes_; }
    ParamValue laneValueAt(const PluginInstance& plugin, const AutomationLane& lane,
                           double seconds) const;

  private:
    std::vector<ParameterValue> fixed_;
    std::vector<AutomationLane> lanes_;
};

// "Cutoff 2000 Hz, Gain 6 dB": every parameter of the plug-in with its
// plain value, at the given values or else its default. Plain values, not
// the plug-in's texts, which cut digits off (1000 Hz shows as "999.99").
std::string describeSettings(const PluginInstance& plugin,
                             const std::vector<ParameterValue>& values);
