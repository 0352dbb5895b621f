// SPDX-License-Identifier: MIT
// The module's one static factory and its exported accessor.
#pragma once

#include "module_export.h"
#include "vst3_abi.h"

HS1_EXPORT IPluginFactory3* GetPluginFactory();
