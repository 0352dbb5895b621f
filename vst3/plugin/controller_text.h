// SPDX-License-Identifier: MIT
// The edit controller's text conversions: a parameter's value as text and
// back, in plain units (Hz, dB).
#pragma once

#include "vst3_abi.h"

// IEditController getParamStringByValue: the plain value of valueNormalized,
// not adjusted, as text. kResultFalse, with `string` untouched, for an id that
// names no parameter. `self` is not used.
tresult controllerGetParamStringByValue(IEditController* self, ParamID id,
                                        ParamValue valueNormalized, TChar* string);

// IEditController getParamValueByString: the text read as a plain value and
// mapped to normalized, neither adjusted nor clamped. kResultFalse, with
// *valueNormalized untouched, for an id that names no parameter. `self` is
// not used.
tresult controllerGetParamValueByString(IEditController* self, ParamID id, TChar* string,
                                        ParamValue* valueNormalized);
