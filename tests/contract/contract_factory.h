// SPDX-License-Identifier: MIT
// The factory the threading-contract tests create their objects from: the
// module linked into the test program (built with the sanitizers), or the
// built bundle loaded as a host loads it.
#pragma once

#include "vst3_abi.h"

IPluginFactory3* contractFactory();
