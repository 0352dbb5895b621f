// SPDX-License-Identifier: MIT
// The plug-in's two VST 3 class identifiers, in the platform's byte order,
// made from their words.
#pragma once

#include "vst3_abi.h"

// Saved host projects name the plug-in by these; they never change.
#define HS1_PLUGIN_CID_WORDS 0xF6BB1C19u, 0x336949D6u, 0x90933AB1u, 0xED5E8399u
#define HS1_CONTROLLER_CID_WORDS 0xB6F2E3D4u, 0xBDE04179u, 0xB4B10EC4u, 0xC19CB818u

extern const TUID dataPluginCID;
extern const TUID dataControllerCID;
