// SPDX-License-Identifier: MIT
// What the module entry keeps between entry and exit, on every platform:
// the count of entries and the two directories the first entry computed.
#pragma once

#include "vst3_abi.h"

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): one state per loaded module
// Successful entries not yet matched by an exit.
extern int32 refs;
// Heap strings owned by the module from the first entry to the last exit.
extern char* bindir;
extern char* datadir;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)
