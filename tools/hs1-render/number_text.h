// SPDX-License-Identifier: MIT
// Numbers as the command line writes them, for every option alike: the
// plug-ins' one reading of typed numbers (params/value_text.h): one decimal
// number, with an optional sign and exponent, followed by one of its
// quantity's unit words, spaces between the two allowed, or by nothing. No
// other spaces, no words of its own, no hexadecimal, infinity or NaN.
#pragma once

#include <string>

#include "value_text.h"

using Quantity = numberQuantity;

// The quantity a parameter's unit text ("Hz", "dB") names; plain for others.
Quantity quantityOfUnit(const std::string& units);

// The value of `text` in the quantity's base unit (Hz, dB, s). False when the
// text is anything but such a number.
bool parseNumberText(const std::string& text, Quantity quantity, double& value);

// The same for a whole number: an integer value, within [min, max].
bool parseWholeNumberText(const std::string& text, long min, long max, long& value);
