// The plug-in's two parameters: their host-visible descriptions, their
// mapping data, and the pure operations between normalized and plain values.
// Shared by processor and controller; safe on any thread, the audio thread
// included (no allocation, no locks, no state).
#pragma once

#include <stdint.h>

#include "vst3_abi.h"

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

// parameterIndexById's answer for an id that names no parameter.
inline constexpr int32_t parameterNone = -1;

// Position 0 is Cutoff (Hz), position 1 is Gain (dB), in all three tables.
extern const ParameterInfo parameterInfo[2];
extern const paramData parameterInData[2];
// Entry i: the parameterInData position of parameterInfo[i].
extern const uint64_t parameterInfoToDataIndex[2];

// The parameterInfo position whose id equals `id`, or parameterNone.
int32_t parameterIndexById(ParamID id);

// Normalized to plain, with no quantisation and no clamping.
double parameterToPlain(const paramData* record, double normalized);

// Plain to normalized, never clamped.
double parameterToNormalized(const paramData* record, double plain);

// Quantises `value` by the record's flags, then clamps it to [min, max].
// A NaN passes the clamp unchanged unless a flag has quantised it. The
// integer rule saturates at the int32 range and turns a NaN into 0.
double parameterAdjust(const paramData* record, double value);
