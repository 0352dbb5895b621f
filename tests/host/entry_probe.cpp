// SPDX-License-Identifier: MIT
// A test-only module built from the same entry sources as the plug-in, that
// also exports what the entry computed, so host tests can see the
// directories of a bundle wherever it is loaded from.
#include "entry_posix.h"
#include "module_export.h"

HS1_EXPORT const char* hs1ProbeBindir() {
    return bindir;
}
HS1_EXPORT const char* hs1ProbeDatadir() {
    return datadir;
}
HS1_EXPORT int32 hs1ProbeRefs() {
    return refs;
}
