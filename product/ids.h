// SPDX-License-Identifier: MIT
// The plug-in's two class identifiers, in the platform's byte order, made
// from the words in product_info.h.
#pragma once

#include "product_info.h"
#include "vst3_abi.h"

extern const TUID dataPluginCID;
extern const TUID dataControllerCID;
