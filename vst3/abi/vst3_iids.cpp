// SPDX-License-Identifier: MIT
// The interface identifiers, defined once from the published words in
// vst3_abi.h: the module, our tools and the tests all link these.
#include "vst3_abi.h"

#define VST3_DEFINE_IID(name, w1, w2, w3, w4) const TUID name = VST3_UID(w1, w2, w3, w4);
VST3_INTERFACE_IDS(VST3_DEFINE_IID)
#undef VST3_DEFINE_IID
