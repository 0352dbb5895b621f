// SPDX-License-Identifier: MIT
#include "parameters.h"

#include "parameter_facts.h"
#include "product_info.h"

// The stored normalized defaults are written as hex-float literals so that
// each holds exactly the bits the mapping produces; the tests check those
// bits.

const ParameterInfo parameterInfo[2] = {
    {
        .id = HS1_CUTOFF_ID,
        .title = HS1_U16(HS1_CUTOFF_NAME),
        .shortTitle = HS1_U16(HS1_CUTOFF_NAME),
        .units = HS1_U16(HS1_CUTOFF_UNIT),
        .stepCount = 0,
        // parameterToNormalized(1000 Hz): 0.5663233347786729
        .defaultNormalizedValue = 0x1.21F521D3AC100p-1,
        .unitId = 0,
        .flags = kParameterCanAutomate,
    },
    {
        .id = HS1_GAIN_ID,
        .title = HS1_U16(HS1_GAIN_NAME),
        .shortTitle = HS1_U16(HS1_GAIN_NAME),
        .units = HS1_U16(HS1_GAIN_UNIT),
        .stepCount = 0,
        .defaultNormalizedValue = 0.5,
        .unitId = 0,
        .flags = kParameterCanAutomate,
    },
};

const uint64_t parameterInfoToDataIndex[2] = {0, 1};

int32_t parameterIndexById(ParamID id) {
    for (int32_t p = 0; p < 2; ++p) {
        if (parameterInfo[p].id == id) {
            return p;
        }
    }
    return parameterNone;
}
