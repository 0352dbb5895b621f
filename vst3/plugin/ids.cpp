// SPDX-License-Identifier: MIT
#include "ids.h"

// The factory compares requested class ids with these bytes.
const TUID dataPluginCID = VST3_UID(HS1_PLUGIN_CID_WORDS);
const TUID dataControllerCID = VST3_UID(HS1_CONTROLLER_CID_WORDS);
