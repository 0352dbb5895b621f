// SPDX-License-Identifier: MIT
// The Linux module entry points.
#include "entry_posix.h"
#include "module_export.h"

// [main thread] The library handle is not needed: the module finds its own file.
HS1_EXPORT bool ModuleEntry(void*) {
    return vstEnter();
}

// [main thread]
HS1_EXPORT bool ModuleExit() {
    return vstExit();
}
