// SPDX-License-Identifier: MIT
// The controller's two text methods: the parameter's plain value through the
// formatting and parsing of param_text.h.
#include "controller_text.h"

#include "param_text.h"
#include "parameters.h"

// [any thread] IEditController getParamStringByValue.
tresult controllerGetParamStringByValue(IEditController*, ParamID id, ParamValue valueNormalized,
                                        TChar* string) {
    int32_t p = parameterIndexById(id);
    if (p == parameterNone) {
        return kResultFalse;
    }
    const paramData* record = &parameterInData[parameterInfoToDataIndex[p]];
    parameterFormatValue(parameterToPlain(record, valueNormalized), string);
    return kResultOk;
}

// [any thread] IEditController getParamValueByString.
tresult controllerGetParamValueByString(IEditController*, ParamID id, TChar* string,
                                        ParamValue* valueNormalized) {
    int32_t p = parameterIndexById(id);
    if (p == parameterNone) {
        return kResultFalse;
    }
    const paramData* record = &parameterInData[parameterInfoToDataIndex[p]];
    double plain = 0.0;
    TCharToD(string, &plain);
    // Cutoff's log mapping gives -inf for 0 and NaN below it; a host would
    // store such an answer in its automation, so it is refused instead.
    double normalized = parameterToNormalized(record, plain);
    if (!__builtin_isfinite(normalized)) {
        return kResultFalse;
    }
    *valueNormalized = normalized;
    return kResultOk;
}
