// SPDX-License-Identifier: MIT
// Numbers as the command line writes them, for every option alike: the whole
// text is one decimal number, with an optional sign and exponent, followed
// directly by one of its quantity's unit words or by nothing. No spaces, no
// words of its own, no hexadecimal, infinity or NaN.
#pragma once

#include <string>

enum class Quantity {
    plain,     // no unit
    frequency, // Hz, kHz
    level,     // dB
    time,      // s, ms
};

// The quantity a parameter's unit text ("Hz", "dB") names; plain for others.
Quantity quantityOfUnit(const std::string& units);

// The value of `text` in the quantity's base unit (Hz, dB, s). False when the
// text is anything but such a number.
bool parseNumberText(const std::string& text, Quantity quantity, double& value);

// The same for a whole number: an integer value, within [min, max].
bool parseWholeNumberText(const std::string& text, long min, long max, long& value);
