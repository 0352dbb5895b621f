// SPDX-License-Identifier: MIT
// A test-only DLL built from the plug-in's entry sources. Besides DllMain,
// which the system calls as for the plug-in, it exports what the entry
// computed and a way to call DllMain directly.
#include <windows.h>

#include "entry_state.h"
#include "module_export.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

HS1_EXPORT const char* hs1ProbeBindir() {
    return bindir;
}
HS1_EXPORT const char* hs1ProbeDatadir() {
    return datadir;
}
HS1_EXPORT int32 hs1ProbeRefs() {
    return refs;
}
HS1_EXPORT BOOL hs1ProbeDllMain(DWORD reason) {
    return DllMain(nullptr, reason, nullptr);
}
