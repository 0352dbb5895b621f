// SPDX-License-Identifier: MIT
// Parameter values as text: a plain value with two truncated decimals, and
// the matching parser. The unit is not part of the text.
#pragma once

#include "module_export.h"
#include "vst3_abi.h"

// Writes `value` into a String128 (128 units including the terminator): the
// number text of numberTextWrite (params/value_text.h), "1000.00".
void parameterFormatValue(double value, TChar* string);

// Reads an optional '-', digits, and a '.' followed by more digits. The first
// unit that does not fit ends the number; no digits give 0 (-0.0 after a lone
// '-'). No spaces, '+', exponent or ',' separator. `value` is always written.
HS1_EXPORT_POSIX void TCharToD(const TChar* text, double* value);
