// SPDX-License-Identifier: MIT
#include "plugin_settings.h"

#include <ctype.h>
#include <math.h>
#include <stdio.h>

#include "number_text.h"

namespace {

// Resolves named settings and automation texts into values the plug-in takes, and later tells what
// each set parameter is at a given time. ParameterPlan::resolve must run first: it fills fixed_
// with clamped constants and lanes_ with parsed automation. valuesAt then merges the two, a lane
// taking precedence over a fixed setting of the same parameter. Lanes keep plain values, so
// laneValueAt converts and clamps on every query. describeSettings turns such a list of values
// into text.
std::string lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Searches twice: an exact title anywhere in the list beats a match that ignores case, so two
// titles that differ only in case can both be reached. The result points into the plug-in's
// parameter list and is usable only as long as that list is.
const RenderParameter* lookUp(const RenderPlugin& plugin, const std::string& name,
                              std::string& error) {
    for (const RenderParameter& parameter : plugin.parameters()) {
        if (parameter.title == name) {
            return &parameter;
        }
    }
    for (const RenderParameter& parameter : plugin.parameters()) {
        // The check for an empty symbol keeps an empty name from matching a parameter that has
        // none.
        if (lowered(parameter.title) == lowered(name) ||
            (!parameter.symbol.empty() && lowered(parameter.symbol) == lowered(name))) {
            return &parameter;
        }
    }
    std::string known;
    for (const RenderParameter& parameter : plugin.parameters()) {
        known += (known.empty() ? "" : ", ") + parameter.title;
    }
    error = "unknown parameter '" + name +
            "'; the plug-in has: " + (known.empty() ? std::string("no parameters") : known);
    return nullptr;
}

// Six significant digits: 999.9999999999999 shows as 1000.
std::string plainText(double value) {
    char text[32];
    snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Converts back from the plug-in's scale, so a warning about a clamped value shows in plain units
// what is really used.
std::string withUnits(const RenderPlugin& plugin, const RenderParameter& parameter,
                      ParamValue value) {
    std::string text = plainText(plugin.plainFromValue(parameter.id, value));
    return parameter.units.empty() ? text : text + " " + parameter.units;
}

// "a number" or "a number in Hz (or kHz)": what a value of the parameter may be.
std::string valueRule(const RenderParameter& parameter) {
    switch (quantityOfUnit(parameter.units)) {
        case Quantity::frequency:
            return "a number in Hz (a unit of Hz or kHz may follow it)";
        case Quantity::level:
            return "a number in dB (the unit dB may follow it)";
        default:
            return "a number";
    }
}

} // namespace

bool ParameterPlan::resolve(const RenderPlugin& plugin, const RenderOptions& options,
                            std::vector<std::string>& warnings, std::string& error) {
    // Lets a plan be resolved again. After a failure the entries handled before it remain, so the
    // plan is meant for use only when true is returned.
    fixed_.clear();
    lanes_.clear();
    for (const auto& [name, text] : options.settings) {
        const RenderParameter* parameter = lookUp(plugin, name, error);
        if (!parameter) {
            return false;
        }
        // Read here rather than by the plug-in's own text rule, which stops
        // at the first character it does not know: "+6" would be 0 dB.
        double plain = 0;
        // The parameter's own unit decides which suffixes pass: for one in Hz, "2kHz" gives 2000
        // and "2dB" is refused.
        if (!parseNumberText(text, quantityOfUnit(parameter->units), plain)) {
            error = "--set " + name + "=" + text + ": '" + text + "' is not a value " +
                    parameter->title + " can take, which is " + valueRule(*parameter);
            return false;
        }
        ParamValue value = plugin.valueFromPlain(parameter->id, plain);
        // Must come before the range check: NaN differs even from itself, so it would be reported
        // there as a clamped value instead of an error.
        if (isnan(value)) {
            error =
                "--set " + name + "=" + text + ": not a value " + parameter->title + " can take";
            return false;
        }
        ParamValue clamped = plugin.withinRange(parameter->id, value);
        // Compared exactly, so any change made by withinRange is reported.
        if (clamped != value) {
            warnings.push_back(parameter->title + "=" + text + " lies outside its range; using " +
                               withUnits(plugin, *parameter, clamped));
        }
        // A later --set of the same parameter wins.
        std::erase_if(fixed_, [&](const ParameterValue& v) { return v.first == parameter->id; });
        // Replacement goes by id, not by the name as typed, so setting "cutoff" and then "Cutoff"
        // leaves one entry.
        fixed_.push_back({parameter->id, clamped});
    }
    for (const auto& [name, text] : options.automation) {
        const RenderParameter* parameter = lookUp(plugin, name, error);
        if (!parameter) {
            return false;
        }
        AutomationLane lane;
        lane.id = parameter->id;
        lane.title = parameter->title;
        if (!lane.automation.parse(text, quantityOfUnit(parameter->units), error)) {
            // The parser's reason is already in error; this puts the option and parameter in front
            // of it.
            error = "--automate " + name + ": " + error;
            return false;
        }
        // Checks every breakpoint now, so that an impossible value stops the run before any
        // rendering. The clamped results serve only the warnings; the lane keeps its points as
        // written.
        for (const Breakpoint& point : lane.automation.points()) {
            ParamValue value = plugin.valueFromPlain(parameter->id, point.value);
            if (isnan(value)) {
                error = "--automate " + name + ": " + plainText(point.value) + " is not a value " +
                        parameter->title + " can take";
                return false;
            }
            ParamValue clamped = plugin.withinRange(parameter->id, value);
            if (clamped != value) {
                warnings.push_back(parameter->title + " automation value " +
                                   plainText(point.value) +
                                   " lies outside its range; the plug-in gets " +
                                   withUnits(plugin, *parameter, clamped));
            }
        }
        // The last lane of a parameter wins, as with --set. Erasing has to come before adding, or
        // the new lane would be removed as well.
        std::erase_if(lanes_, [&](const AutomationLane& l) { return l.id == parameter->id; });
        lanes_.push_back(lane);
    }
    return true;
}

// Reads the lane in plain units first and converts afterwards, with the same conversion and
// clamping as a --set value.
ParamValue ParameterPlan::laneValueAt(const RenderPlugin& plugin, const AutomationLane& lane,
                                      double seconds) const {
    return plugin.withinRange(lane.id,
                              plugin.valueFromPlain(lane.id, lane.automation.valueAt(seconds)));
}

// Lists each parameter at most once: fixed values without a lane come first, then the lanes. With
// Cutoff both set and automated, only the lane's value appears.
std::vector<ParameterValue> ParameterPlan::valuesAt(const RenderPlugin& plugin,
                                                    double seconds) const {
    std::vector<ParameterValue> values;
    for (const ParameterValue& value : fixed_) {
        bool automated = false;
        for (const AutomationLane& lane : lanes_) {
            automated = automated || lane.id == value.first;
        }
        if (!automated) {
            values.push_back(value);
        }
    }
    for (const AutomationLane& lane : lanes_) {
        values.push_back({lane.id, laneValueAt(plugin, lane, seconds)});
    }
    return values;
}

std::string describeSettings(const RenderPlugin& plugin,
                             const std::vector<ParameterValue>& values) {
    std::string text;
    for (const RenderParameter& parameter : plugin.parameters()) {
        // Parameters missing from the list show their initial value; if an id occurs twice, the
        // later entry counts.
        ParamValue setting = parameter.initial;
        for (const ParameterValue& value : values) {
            if (value.first == parameter.id) {
                setting = value.second;
            }
        }
        text += (text.empty() ? "" : ", ") + parameter.title + " " +
                withUnits(plugin, parameter, setting);
    }
    return text;
}
