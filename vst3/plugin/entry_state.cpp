// SPDX-License-Identifier: MIT
#include "entry_state.h"

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): one state per loaded module
int32 refs = 0;
char* bindir = nullptr;
char* datadir = nullptr;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)
