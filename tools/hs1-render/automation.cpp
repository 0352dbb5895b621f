// SPDX-License-Identifier: MIT
#include "automation.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

bool parseNumber(const std::string& text, double& value, std::string& rest) {
    const char* start = text.c_str();
    char* end = nullptr;
    value = strtod(start, &end);
    if (end == start || !isfinite(value)) {
        return false;
    }
    rest = end;
    return true;
}

bool parseTime(const std::string& text, double& seconds) {
    std::string unit;
    if (!parseNumber(text, seconds, unit)) {
        return false;
    }
    if (unit == "ms") {
        seconds /= 1000.0;
    } else if (!unit.empty() && unit != "s") {
        return false;
    }
    return seconds >= 0;
}

} // namespace

bool Automation::parse(const std::string& text, std::string& error) {
    points_.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string point = text.substr(start, end - start);
        size_t colon = point.find(':');
        Breakpoint breakpoint{};
        std::string rest;
        if (colon == std::string::npos || !parseTime(point.substr(0, colon), breakpoint.seconds)) {
            error = "'" + point + "' is no breakpoint TIME:VALUE (e.g. 1.5s:6 or 250ms:-3)";
            return false;
        }
        const std::string valueText = point.substr(colon + 1);
        if (!parseNumber(valueText, breakpoint.value, rest) || !rest.empty()) {
            error = "'" + valueText + "' in '" + point + "' is no number";
            return false;
        }
        if (!points_.empty() && breakpoint.seconds < points_.back().seconds) {
            error = "breakpoint '" + point + "' comes before the one ahead of it";
            return false;
        }
        points_.push_back(breakpoint);
        start = end + 1;
    }
    return true;
}

double Automation::valueAt(double seconds) const {
    if (seconds <= points_.front().seconds) {
        return points_.front().value;
    }
    for (size_t i = 1; i < points_.size(); ++i) {
        const Breakpoint& a = points_[i - 1];
        const Breakpoint& b = points_[i];
        if (seconds < b.seconds) {
            // a.seconds < b.seconds here: equal times make a step, taken at once.
            return a.value + (b.value - a.value) * (seconds - a.seconds) / (b.seconds - a.seconds);
        }
    }
    return points_.back().value;
}
