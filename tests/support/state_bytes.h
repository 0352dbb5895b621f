// SPDX-License-Identifier: MIT
// The plug-in's saved state as a host holds it: Cutoff then Gain, plain
// values, as two little-endian 32-bit floats.
#pragma once

#include <stdint.h>
#include <string.h>

#include <vector>

inline std::vector<uint8_t> blobOf(float cutoff, float gain) {
    std::vector<uint8_t> bytes(8);
    memcpy(bytes.data(), &cutoff, 4);
    memcpy(bytes.data() + 4, &gain, 4);
    return bytes;
}
