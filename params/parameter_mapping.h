// SPDX-License-Identifier: MIT
// The two parameters' ranges and mapping, free of any plug-in format: the
// pure operations between normalized and plain values, and the one rule by
// which an audio side takes a new value. Safe on any thread, the audio
// thread included (no allocation, no locks, no state).
#pragma once

#include <stdint.h>

// How one parameter maps between normalized and plain values.
struct paramData {
    uint64_t index;  // DSP parameter index
    double min;      // lowest plain value
    double max;      // highest plain value
    double def;      // plain default
    uint32_t flags;  // paramDataFlag* bits
    double logRange; // ln(max / min) when paramDataFlagLogMap is set, else 0
};

// Either two-state bit makes parameterAdjust give 0 or 1; the two are
// interchangeable.
inline constexpr uint32_t paramDataFlagTwoStateA = 1;
inline constexpr uint32_t paramDataFlagTwoStateB = 2;
// Round to an integer (halves away from zero), unless a two-state bit is set.
inline constexpr uint32_t paramDataFlagInteger = 4;
// Logarithmic instead of linear mapping; independent of the other bits.
inline constexpr uint32_t paramDataFlagLogMap = 8;

// Position 0 is Cutoff (Hz), position 1 is Gain (dB).
extern const paramData parameterInData[2];

// Normalized to plain, with no quantisation and no clamping.
double parameterToPlain(const paramData* record, double normalized);

// Plain to normalized, never clamped.
double parameterToNormalized(const paramData* record, double plain);

// Quantises `value` by the record's flags, then clamps it to [min, max].
// A NaN passes the clamp unchanged unless a flag has quantised it. The
// integer rule saturates at the int32 range and turns a NaN into 0.
double parameterAdjust(const paramData* record, double value);

// [audio thread] How every format's audio side takes a plain value: a NaN is
// refused, since it would turn the audio into NaN for good; anything else is
// adjusted (quantised, clamped to the range) and held as a float. True when
// that changed `held`, which is then the value to give the filter.
bool parameterIntake(const paramData* record, double plain, float* held);
