// SPDX-License-Identifier: MIT
// The plug-in's port indexes, which the generated Turtle states too. The two
// control ports come first, in parameterInData order.
#pragma once

#include <stdint.h>

enum lv2Port : uint32_t {
    lv2PortCutoff = 0,
    lv2PortGain = 1,
    lv2PortInput = 2,
    lv2PortOutput = 3,
};
