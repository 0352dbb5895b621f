// SPDX-License-Identifier: MIT
// The parameter settings of a render, resolved against the plug-in of any
// format: --set texts turned into the values its processors take, --automate
// lanes turned into such values at any time.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "automation.h"
#include "render_options.h"
#include "render_plugin.h"

struct AutomationLane {
    ParamID id = 0;
    std::string title;
    Automation automation;
};

class ParameterPlan {
  public:
    // Looks every name up by its title or symbol (case does not matter),
    // reads each value as a number in the parameter's unit and converts it
    // as the plug-in's format does (VST 3: through plainParamToNormalized),
    // held to the parameter's range. False, with `error` set, for an
    // unknown name, a text that is no number or a value the parameter cannot
    // take; notes on clamped values, with the value used, go to `warnings`.
    bool resolve(const RenderPlugin& plugin, const RenderOptions& options,
                 std::vector<std::string>& warnings, std::string& error);

    // Every parameter that the plan sets, with its value at that time.
    std::vector<ParameterValue> valuesAt(const RenderPlugin& plugin, double seconds) const;
    const std::vector<AutomationLane>& lanes() const { return lanes_; }
    ParamValue laneValueAt(const RenderPlugin& plugin, const AutomationLane& lane,
                           double seconds) const;

  private:
    std::vector<ParameterValue> fixed_;
    std::vector<AutomationLane> lanes_;
};

// "Cutoff 2000 Hz, Gain 6 dB": every parameter of the plug-in with its
// plain value, at the given values or else its default. Plain values, not
// the plug-in's texts, which cut digits off (1000 Hz shows as "999.99").
std::string describeSettings(const RenderPlugin& plugin, const std::vector<ParameterValue>& values);
