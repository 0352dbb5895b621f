// SPDX-License-Identifier: MIT
#include "automation.h"

// Takes the text one comma-separated piece at a time and stops at the first bad one, so after a
// false return `points_` holds only the points before it. After a true return there is at least
// one point, which valueAt() relies on.
bool Automation::parse(const std::string& text, Quantity values, std::string& error) {
    points_.clear();
    size_t start = 0;
    // `<=` gives the empty piece after a trailing comma, or in an empty text, its own pass, where
    // the missing colon rejects it.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string point = text.substr(start, end - start);
        size_t colon = point.find(':');
        Breakpoint breakpoint{};
        if (colon == std::string::npos ||
            !parseNumberText(point.substr(0, colon), Quantity::time, breakpoint.seconds) ||
            breakpoint.seconds < 0) {
            error = "'" + point + "' is no breakpoint TIME:VALUE (e.g. 1.5s:6 or 250ms:-3)";
            return false;
        }
        const std::string valueText = point.substr(colon + 1);
        if (!parseNumberText(valueText, values, breakpoint.value)) {
            error = "'" + valueText + "' in '" + point + "' is no number";
            return false;
        }
        // Equal times pass: two points at one time make a step.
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
    // Finds the first point later than `seconds` and interpolates from the one before it. With
    // 0:0,2:6, 0.5 s gives 0 + 6 * 0.5 / 2 = 1.5.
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
