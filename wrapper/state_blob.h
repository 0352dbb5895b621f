// SPDX-License-Identifier: MIT
// The processor's persistent state through VST 3 streams: the 8 bytes of
// params/state_layout.h.
#pragma once

#include <stdlib.h> // free(), which releases stateRead's buffer

#include "state_layout.h"
#include "vst3_abi.h"

inline constexpr int32 stateBlobSize = static_cast<int32>(stateLayoutBytes);

// Reads the whole stream, from position 0 to its end whatever its current
// position: seek to the end, tell, seek to the start, then reads of at most
// 0x7FFFFFFF bytes, each of which must deliver exactly what it was asked.
// On success *length is the stream's length; for a length of 1 or more
// *data is a malloc'd buffer the caller must free, otherwise null. On
// failure nothing is left to free (*data is null) and *length is not to be
// used. `stream` must not be null.
bool stateRead(IBStream* stream, void** data, int64* length);

// One write of the 8 bytes at `blob`, at the stream's current position with
// no seek before it. True only if the stream reports exactly 8 bytes
// written; nothing is retried. `blob` is the caller's staging copy of its
// two float32 values in blob order.
bool stateWrite(IBStream* stream, void* blob);

// How many bytes a reader accepts: the processor takes exactly the blob, the
// controller also a longer stream, of which it reads the first 8 bytes.
enum class stateLengthRule { exact, atLeast };

// Reads the whole stream and takes the blob from it: both values, each
// widened to double and passed through parameterAdjust, so infinities end at
// the parameter's limits. False, with `values` untouched and nothing left
// allocated, for an unreadable stream, a length the rule refuses, or a NaN.
bool stateLoad(IBStream* stream, stateLengthRule rule, double values[2]);
