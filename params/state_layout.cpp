// SPDX-License-Identifier: MIT
#include "state_layout.h"

#include <stdint.h>
#include <string.h>

#include "parameter_mapping.h"

// Copies the two parameter values to and from their saved bytes, refusing NaNs on reading and
// clamping only in stateBlobValues.
static_assert(sizeof(float[2]) == stateLayoutBytes);

namespace {

// Exponent all ones and a non-zero fraction.
bool isNaNBits(uint32_t bits) {
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
}

} // namespace

bool stateBlobDecode(const void* data, float values[2]) {
    uint32_t bits[2];
    memcpy(bits, data, sizeof bits);
    if (isNaNBits(bits[0]) || isNaNBits(bits[1])) {
        return false;
    }
    memcpy(values, bits, sizeof bits);
    return true;
}

bool stateBlobValues(const void* data, double values[2]) {
    float raw[2];
    if (!stateBlobDecode(data, raw)) {
        return false;
    }
    for (size_t k = 0; k < 2; ++k) {
        // Blob order must match the table's: here an infinite Cutoff becomes 20000 and a Gain of
        // -30 becomes -20.
        values[k] = parameterAdjust(&parameterInData[k], static_cast<double>(raw[k]));
    }
    return true;
}

void stateBlobEncode(const float values[2], unsigned char blob[stateLayoutBytes]) {
    // Values go out unchecked; a single NaN makes stateBlobDecode refuse both.
    memcpy(blob, values, stateLayoutBytes);
}
