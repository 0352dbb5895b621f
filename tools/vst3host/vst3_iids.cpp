// The interface identifiers, defined for the host side from the same list
// of published words that the plug-in's header carries.
#include "vst3_abi.h"

#define HS1_DEFINE_IID(name, w1, w2, w3, w4) const TUID name = VST3_UID(w1, w2, w3, w4);
VST3_INTERFACE_IDS(HS1_DEFINE_IID)
#undef HS1_DEFINE_IID
