// SPDX-License-Identifier: MIT
// Parameter values as text: a plain value with two truncated decimals, and
// the matching parser. The unit is not part of the text.
#pragma once

#include "module_export.h"
#include "vst3_abi.h"

// Writes `value` into a String128 (128 units including the terminator):
// optional '-', the integer digits, '.', two decimals cut off, not rounded
// ("0.29" shows as "0.28": base-2 values just below a boundary). Values
// the fixed form cannot hold get short texts instead: "nan", "inf", "-inf",
// and for integer parts too long for the buffer the scientific form
// "d.dde<exponent>" with the same truncation (e.g. "1.79e308").
void parameterFormatValue(double value, TChar* string);

// Reads an optional '-', digits, and a '.' followed by more digits. The first
// unit that does not fit ends the number; no digits give 0 (-0.0 after a lone
// '-'). No spaces, '+', exponent or ',' separator. `value` is always written.
HS1_EXPORT_POSIX void TCharToD(const TChar* text, double* value);
