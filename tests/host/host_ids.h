// The identifiers as a host holds them: its own copies, made from the same
// published words the module uses, in the platform's byte order.
#pragma once

#include "ids.h"
#include "vst3_abi.h"

namespace hostIds {
#define HS1_HOST_IID(name, w1, w2, w3, w4) inline constexpr TUID name = VST3_UID(w1, w2, w3, w4);
VST3_INTERFACE_IDS(HS1_HOST_IID)
#undef HS1_HOST_IID
inline constexpr TUID pluginCid = VST3_UID(HS1_PLUGIN_CID_WORDS);
inline constexpr TUID controllerCid = VST3_UID(HS1_CONTROLLER_CID_WORDS);
} // namespace hostIds
