// Identifier comparison for the host side: exactly 16 bytes.
#pragma once

#include <string.h>

#include "vst3_abi.h"

inline bool sameId(const char* a, const char* b) {
    return memcmp(a, b, sizeof(TUID)) == 0;
}
