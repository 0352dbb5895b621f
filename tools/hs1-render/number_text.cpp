// SPDX-License-Identifier: MIT
#include "number_text.h"

#include <math.h>

Quantity quantityOfUnit(const std::string& units) {
    return numberQuantityOfUnit(units.c_str());
}

bool parseNumberText(const std::string& text, Quantity quantity, double& value) {
    // A text with a NUL inside is none the reader would see whole.
    if (text.find('\0') != std::string::npos) {
        return false;
    }
    return numberTextRead(text.c_str(), quantity, &value);
}

bool parseWholeNumberText(const std::string& text, long min, long max, long& value) {
    double parsed = 0;
    // The range is tested while the value is still a double, as converting one that long cannot
    // hold is undefined.
    if (!parseNumberText(text, Quantity::plain, parsed) || parsed != floor(parsed) ||
        parsed < static_cast<double>(min) || parsed > static_cast<double>(max)) {
        return false;
    }
    value = static_cast<long>(parsed);
    return true;
}
