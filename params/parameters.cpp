#include "parameters.h"

#include <math.h>

// Stored defaults and ranges are written as hex-float literals so that each
// holds exactly the bits the mapping produces; the tests check those bits.

const ParameterInfo parameterInfo[2] = {
    {
        .id = 0x6A566FCDu,
        .title = u"Cutoff",
        .shortTitle = u"Cutoff",
        .units = u"Hz",
        .stepCount = 0,
        // parameterToNormalized(1000 Hz): 0.5663233347786729
        .defaultNormalizedValue = 0x1.21F521D3AC100p-1,
        .unitId = 0,
        .flags = kParameterCanAutomate,
    },
    {
        .id = 0x686AF6FFu,
        .title = u"Gain",
        .shortTitle = u"Gain",
        .units = u"dB",
        .stepCount = 0,
        .defaultNormalizedValue = 0.5,
        .unitId = 0,
        .flags = kParameterCanAutomate,
    },
};

const paramData parameterInData[2] = {
    {
        .index = 0,
        .min = 20.0,
        .max = 20000.0,
        .def = 1000.0,
        .flags = paramDataFlagLogMap,
        // The double nearest to ln 1000: 6.907755278982137
        .logRange = 0x1.BA18A998FFFA0p+2,
    },
    {
        .index = 1,
        .min = -20.0,
        .max = 20.0,
        .def = 0.0,
        .flags = 0,
        .logRange = 0.0,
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
