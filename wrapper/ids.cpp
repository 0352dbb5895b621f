/*
 * Defines the interface identifiers, expanded from one macro list, and the two class identifiers.
 */
#include "ids.h"

#define VST3_DEFINE_IID(name, w1, w2, w3, w4) const TUID name = VST3_UID(w1, w2, w3, w4);
VST3_INTERFACE_IDS(VST3_DEFINE_IID)
#undef VST3_DEFINE_IID

const TUID dataPluginCID = VST3_UID(HS1_PLUGIN_CID_WORDS);
const TUID dataControllerCID = VST3_UID(HS1_CONTROLLER_CID_WORDS);
