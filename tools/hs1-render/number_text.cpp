// SPDX-License-Identifier: MIT
#include "number_text.h"

#include <ctype.h>
#include <math.h>
#include <stdlib.h>

namespace {

// Turns a command-line number with an optional unit suffix into a double and refuses everything
// else. numberLength first measures the numeric prefix by hand; parseNumberText then matches the
// whole remainder against the unit table, converts the prefix with strtod and applies the unit's
// scale. parseWholeNumberText takes the same path with no unit allowed and adds the integer and
// range checks. Results are written only on success, so a caller's variable keeps its value after
// a refusal.
struct UnitWord {
    const char* word; // compared without case
    Quantity quantity;
    double scale;
};

// Words must be lower case here, since the text is lowered before it is compared.
constexpr UnitWord unitWords[] = {
    {"hz", Quantity::frequency, 1.0}, {"khz", Quantity::frequency, 1000.0},
    {"db", Quantity::level, 1.0},     {"s", Quantity::time, 1.0},
    {"ms", Quantity::time, 0.001},
};

std::string lowered(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

size_t skipDigits(const std::string& text, size_t at) {
    while (at < text.size() && isdigit(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    return at;
}

// The length of the number at the start of `text`: [+-] digits [. digits]
// [e [+-] digits], with at least one digit before the exponent; 0 for none.
size_t numberLength(const std::string& text) {
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    const size_t integerStart = at;
    at = skipDigits(text, at);
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." fails.
    size_t digits = at - integerStart;
    if (at < text.size() && text[at] == '.') {
        const size_t fractionStart = ++at;
        at = skipDigits(text, at);
        digits += at - fractionStart;
    }
    if (digits == 0) {
        return 0;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const size_t exponentEnd = skipDigits(text, exponent);
        if (exponentEnd == exponent) {
            return 0; // "1e" or "1e+": no exponent digits
        }
        at = exponentEnd;
    }
    return at;
}

} // namespace

Quantity quantityOfUnit(const std::string& units) {
    const std::string unit = lowered(units);
    for (const UnitWord& entry : unitWords) {
        // Only base units match: "Hz" gives frequency, but "kHz" has scale 1000 and falls through
        // to plain.
        if (unit == entry.word && entry.scale == 1.0) {
            return entry.quantity;
        }
    }
    return Quantity::plain;
}

bool parseNumberText(const std::string& text, Quantity quantity, double& value) {
    const size_t length = numberLength(text);
    if (length == 0) {
        return false;
    }
    double scale = 1.0;
    // For "1.5kHz" the length is 3 and the unit "khz", giving 1500; "1.5 kHz" leaves " khz", which
    // matches no word.
    const std::string unit = lowered(text.substr(length));
    if (!unit.empty()) {
        bool known = false;
        for (const UnitWord& entry : unitWords) {
            if (entry.quantity == quantity && unit == entry.word) {
                scale = entry.scale;
                known = true;
            }
        }
        if (!known) {
            return false;
        }
    }
    // The checked text is one that strtod reads whole, in the C locale the
    // program runs in.
    const double parsed = strtod(text.substr(0, length).c_str(), nullptr) * scale;
    // "1e999" has valid syntax but overflows to infinity.
    if (!isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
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
