// SPDX-License-Identifier: MIT
// The plug-in's persistent state, the same 8 bytes in every format that
// saves one: Cutoff then Gain as native (little-endian) float32 plain values.
// No header, no version.
#pragma once

#include <stddef.h>

inline constexpr size_t stateLayoutBytes = 8;

// The two float32 values of the first 8 bytes of `data`, or false (and
// `values` untouched) if either is a NaN. The values are raw: each reader
// checks its own length rule first.
bool stateBlobDecode(const void* data, float values[2]);

// stateBlobDecode, then each value widened to double and passed through
// parameterAdjust, so infinities end at the parameter's limits.
bool stateBlobValues(const void* data, double values[2]);

// The 8 bytes of two values, in blob order.
void stateBlobEncode(const float values[2], unsigned char blob[stateLayoutBytes]);
