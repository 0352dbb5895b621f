// SPDX-License-Identifier: MIT
// The parts of macOS's <math.h> that the cross-built module uses.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

double exp(double x);
double log(double x);

#ifdef __cplusplus
}
#endif
