// SPDX-License-Identifier: MIT
// Parameter values as text, for every plug-in format and our tools: the one
// number text (two truncated decimals, as VST 3 hosts have always shown it)
// and the one reader of typed numbers (as hs1-render's command line and CLAP
// hosts take them). Format-free: no allocation, no exceptions, no locale.
#pragma once

#include <stddef.h>

#include "parameter_mapping.h"

// Room for the longest number text and its terminator.
inline constexpr size_t numberTextCapacity = 128;

// Writes `value` into `text` (numberTextCapacity chars) and returns its
// length: optional '-', the integer digits, '.', two decimals cut off, not
// rounded ("0.29" shows as "0.28": base-2 values just below a boundary).
// Values the fixed form cannot hold get short texts instead: "nan", "inf",
// "-inf", and for integer parts too long for the buffer the scientific form
// "d.dde<exponent>" with the same truncation (e.g. "1.79e308").
size_t numberTextWrite(double value, char* text);

// The number text, one space and `unit` ("1000.00 Hz"; no space for an empty
// unit), terminated, in `capacity` bytes. False when it does not fit: then
// only a terminator is written (if there is room for one), never a cut text.
bool numberTextWithUnit(double value, const char* unit, char* out, size_t capacity);

// What a number measures, which decides the unit words that may follow it.
enum class numberQuantity {
    plain,     // no unit
    frequency, // Hz, kHz
    level,     // dB
    time,      // s, ms
};

// The quantity a parameter's unit text ("Hz", "dB") names; plain for others.
numberQuantity numberQuantityOfUnit(const char* unit);

// Reads a whole text as one decimal number: an optional sign, digits with an
// optional point, an optional exponent, then optionally spaces and one of the
// quantity's unit words (any case): "+6", "6dB", "6 dB", "2 kHz", "1e3". No
// leading or trailing spaces, no other words, no hexadecimal, infinity or
// NaN, and nothing whose value overflows. On success *value is the number in
// the quantity's base unit (Hz, dB, s), rounded once from the decimal text;
// otherwise *value is untouched.
bool numberTextRead(const char* text, numberQuantity quantity, double* value);

// A parameter's text as a plain value: read by the quantity of `unit`, then
// adjusted to the record's range (parameterAdjust). False, with *plain
// untouched, for a text numberTextRead refuses.
bool parameterTextToPlain(const paramData* record, const char* unit, const char* text,
                          double* plain);
