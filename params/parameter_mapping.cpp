// SPDX-License-Identifier: MIT
#include "parameter_mapping.h"

#include <math.h>

#include "parameter_facts.h"

// The log range is written as a hex-float literal so that it holds exactly
// the bits the mapping needs; the tests check those bits.

const paramData parameterInData[2] = {
    {
        .index = 0,
        .min = HS1_CUTOFF_MIN,
        .max = HS1_CUTOFF_MAX,
        .def = HS1_CUTOFF_DEFAULT,
        .flags = HS1_CUTOFF_LOGARITHMIC ? paramDataFlagLogMap : 0u,
        // The double nearest to ln 1000: 6.907755278982137
        .logRange = 0x1.BA18A998FFFA0p+2,
    },
    {
        .index = 1,
        .min = HS1_GAIN_MIN,
        .max = HS1_GAIN_MAX,
        .def = HS1_GAIN_DEFAULT,
        .flags = HS1_GAIN_LOGARITHMIC ? paramDataFlagLogMap : 0u,
        .logRange = 0.0,
    },
};

double parameterToPlain(const paramData* record, double normalized) {
    if (record->flags & paramDataFlagLogMap) {
        return exp(normalized * record->logRange) * record->min;
    }
    return normalized * (record->max - record->min) + record->min;
}

double parameterToNormalized(const paramData* record, double plain) {
    if (record->flags & paramDataFlagLogMap) {
        return log(plain / record->min) / record->logRange;
    }
    return (plain - record->min) / (record->max - record->min);
}

namespace {

// Rounds half away from zero by adding ±0.5 and truncating to int32. Sums
// outside the int32 range saturate (converting them would be undefined) and a
// NaN gives 0, as it does under the two-state rule.
double roundToInt32(double value) {
    double sum = value >= 0.0 ? value + 0.5 : value + -0.5;
    if (sum != sum) {
        return 0.0;
    }
    if (sum >= 2147483648.0) {
        return 2147483647.0;
    }
    if (sum <= -2147483649.0) {
        return -2147483648.0;
    }
    return static_cast<double>(static_cast<int32_t>(sum));
}

} // namespace

double parameterAdjust(const paramData* record, double value) {
    if (record->flags & (paramDataFlagTwoStateA | paramDataFlagTwoStateB)) {
        value = value >= 0.5 ? 1.0 : 0.0;
    } else if (record->flags & paramDataFlagInteger) {
        value = roundToInt32(value);
    }
    // Two comparisons in this order: a NaN fails both and passes through.
    if (record->min > value) {
        return record->min;
    }
    if (record->max < value) {
        return record->max;
    }
    return value;
}

bool parameterIntake(const paramData* record, double plain, float* held) {
    if (__builtin_isnan(plain)) {
        return false;
    }
    double adjusted = parameterAdjust(record, plain);
    if (adjusted == static_cast<double>(*held)) {
        return false;
    }
    *held = static_cast<float>(adjusted);
    return true;
}
