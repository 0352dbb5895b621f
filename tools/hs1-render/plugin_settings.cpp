// SPDX-License-Identifier: MIT
#include "plugin_settings.h"

#include <ctype.h>
#include <math.h>
#include <stdio.h>

#include "number_text.h"

namespace {

std::string lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

const ParameterDescription* lookUp(const PluginInstance& plugin, const std::string& name,
                                   std::string& error) {
    if (const ParameterDescription* exact = plugin.findParameter(name)) {
        return exact;
    }
    for (const ParameterDescription& parameter : plugin.parameters()) {
        if (lowered(parameter.title) == lowered(name)) {
            return &parameter;
        }
    }
    std::string known;
    for (const ParameterDescription& parameter : plugin.parameters()) {
        known += (known.empty() ? "" : ", ") + parameter.title;
    }
    error = "unknown parameter '" + name +
            "'; the plug-in has: " + (known.empty() ? std::string("no parameters") : known);
    return nullptr;
}

ParamValue clampNormalized(ParamValue value) {
    return value < 0 ? 0 : value > 1 ? 1 : value;
}

// Six significant digits: 999.9999999999999 shows as 1000.
std::string plainText(double value) {
    char text[32];
    snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string withUnits(const PluginInstance& plugin, const ParameterDescription& parameter,
                      ParamValue normalized) {
    std::string text = plainText(plugin.plainFromNormalized(parameter.id, normalized));
    return parameter.units.empty() ? text : text + " " + parameter.units;
}

// "a number" or "a number in Hz (or kHz)": what a value of the parameter may be.
std::string valueRule(const ParameterDescription& parameter) {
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

bool ParameterPlan::resolve(const PluginInstance& plugin, const RenderOptions& options,
                            std::vector<std::string>& warnings, std::string& error) {
    fixed_.clear();
    lanes_.clear();
    for (const auto& [name, text] : options.settings) {
        const ParameterDescription* parameter = lookUp(plugin, name, error);
        if (!parameter) {
            return false;
        }
        // Read here rather than by the plug-in's own text rule, which stops
        // at the first character it does not know: "+6" would be 0 dB.
        double plain = 0;
        if (!parseNumberText(text, quantityOfUnit(parameter->units), plain)) {
            error = "--set " + name + "=" + text + ": '" + text + "' is not a value " +
                    parameter->title + " can take, which is " + valueRule(*parameter);
            return false;
        }
        ParamValue normalized = plugin.normalizedFromPlain(parameter->id, plain);
        if (isnan(normalized)) {
            error =
                "--set " + name + "=" + text + ": not a value " + parameter->title + " can take";
            return false;
        }
        ParamValue clamped = clampNormalized(normalized);
        if (clamped != normalized) {
            warnings.push_back(parameter->title + "=" + text + " lies outside its range; using " +
                               withUnits(plugin, *parameter, clamped));
        }
        // A later --set of the same parameter wins.
        std::erase_if(fixed_, [&](const ParameterValue& v) { return v.first == parameter->id; });
        fixed_.push_back({parameter->id, clamped});
    }
    for (const auto& [name, text] : options.automation) {
        const ParameterDescription* parameter = lookUp(plugin, name, error);
        if (!parameter) {
            return false;
        }
        AutomationLane lane;
        lane.id = parameter->id;
        lane.title = parameter->title;
        if (!lane.automation.parse(text, quantityOfUnit(parameter->units), error)) {
            error = "--automate " + name + ": " + error;
            return false;
        }
        for (const Breakpoint& point : lane.automation.points()) {
            ParamValue normalized = plugin.normalizedFromPlain(parameter->id, point.value);
            if (isnan(normalized)) {
                error = "--automate " + name + ": " + plainText(point.value) + " is not a value " +
                        parameter->title + " can take";
                return false;
            }
            if (clampNormalized(normalized) != normalized) {
                warnings.push_back(parameter->title + " automation value " +
                                   plainText(point.value) +
                                   " lies outside its range; the plug-in gets " +
                                   withUnits(plugin, *parameter, clampNormalized(normalized)));
            }
        }
        std::erase_if(lanes_, [&](const AutomationLane& l) { return l.id == parameter->id; });
        lanes_.push_back(lane);
    }
    return true;
}

ParamValue ParameterPlan::laneValueAt(const PluginInstance& plugin, const AutomationLane& lane,
                                      double seconds) const {
    return clampNormalized(plugin.normalizedFromPlain(lane.id, lane.automation.valueAt(seconds)));
}

std::vector<ParameterValue> ParameterPlan::valuesAt(const PluginInstance& plugin,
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

std::string describeSettings(const PluginInstance& plugin,
                             const std::vector<ParameterValue>& values) {
    std::string text;
    for (const ParameterDescription& parameter : plugin.parameters()) {
        ParamValue normalized = parameter.defaultNormalized;
        for (const ParameterValue& value : values) {
            if (value.first == parameter.id) {
                normalized = value.second;
            }
        }
        text += (text.empty() ? "" : ", ") + parameter.title + " " +
                withUnits(plugin, parameter, normalized);
    }
    return text;
}
