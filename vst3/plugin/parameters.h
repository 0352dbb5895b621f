// SPDX-License-Identifier: MIT
// The plug-in's two parameters as VST 3 hosts see them: their descriptions
// and identifiers, over the format-free mapping. Shared by processor and
// controller; safe on any thread, the audio thread included.
#pragma once

#include <stdint.h>

#include "parameter_mapping.h"
#include "vst3_abi.h"

// parameterIndexById's answer for an id that names no parameter.
inline constexpr int32_t parameterNone = -1;

// Position 0 is Cutoff (Hz), position 1 is Gain (dB), as in parameterInData.
extern const ParameterInfo parameterInfo[2];
// Entry i: the parameterInData position of parameterInfo[i].
extern const uint64_t parameterInfoToDataIndex[2];

// The parameterInfo position whose id equals `id`, or parameterNone.
int32_t parameterIndexById(ParamID id);
