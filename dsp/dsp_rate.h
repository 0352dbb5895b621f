// SPDX-License-Identifier: MIT
// The sample rates the filter runs at, whatever plug-in format asks.
#pragma once

#include <float.h>

// Positive normal floats only: any other rate would turn the audio into NaN
// or infinities, and one too small for a normal float would become zero.
inline bool dspRateUsable(double rate) {
    return rate >= FLT_MIN && rate <= FLT_MAX;
}
