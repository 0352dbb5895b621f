// SPDX-License-Identifier: MIT
// The macOS module entry points. The host calls bundleEntry with the bundle
// it loaded, before it asks for the factory, and bundleExit before unloading.
#include "entry_posix.h"
#include "module_export.h"

// The bundle reference is passed through unused, so an opaque pointer is all
// the module needs to know of it.
typedef struct __CFBundle* CFBundleRef;

// [main thread] The bundle reference is not needed: the module finds its own
// file from an address inside it, as on Linux.
HS1_EXPORT bool bundleEntry(CFBundleRef) {
    return vstEnter();
}

// [main thread]
HS1_EXPORT bool bundleExit() {
    return vstExit();
}
