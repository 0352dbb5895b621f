// SPDX-License-Identifier: MIT
// The Windows module entry: the system calls DllMain when it loads and
// unloads the module. The first attach computes the bundle directories.
#include <windows.h>

#include <stdlib.h>

#include "entry_state.h"
#include "entry_windows_dirs.h"

namespace {

BOOL windowsEnter() {
    if (refs != 0) {
        ++refs;
        return TRUE;
    }
    // The module that holds one of our own variables, without a new load
    // reference that would keep it loaded for ever.
    HMODULE self = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&bindir), &self)) {
        return FALSE;
    }
    char name[MAX_PATH];
    DWORD length = GetModuleFileNameA(self, name, MAX_PATH);
    if (length == 0) {
        return FALSE;
    }
    // A longer name is cut to the buffer, and older systems then leave it
    // unterminated: the directories come from what fits.
    name[length < MAX_PATH ? length : MAX_PATH - 1] = 0;
    if (!windowsModuleDirectories(name, &bindir, &datadir)) {
        return FALSE;
    }
    ++refs;
    return TRUE;
}

// The system also detaches after an attach that failed: nothing to undo.
void windowsExit() {
    if (refs == 0) {
        return;
    }
    --refs;
    if (refs != 0) {
        return;
    }
    free(bindir);
    free(datadir);
    bindir = nullptr;
    datadir = nullptr;
}

} // namespace

// [loader lock] Thread attach and detach change nothing.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            return windowsEnter();
        case DLL_PROCESS_DETACH:
            windowsExit();
            return TRUE;
        default:
            return TRUE;
    }
}
