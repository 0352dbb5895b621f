// SPDX-License-Identifier: MIT
#include "entry_windows_dirs.h"

#include <stdlib.h>
#include <string.h>

namespace {

// The result is a malloc block the caller must free, or null when out of memory.
char* heapConcat(const char* head, const char* tail) {
    size_t headLength = strlen(head);
    size_t tailLength = strlen(tail);
    char* text = static_cast<char*>(malloc(headLength + tailLength + 1));
    if (text) {
        memcpy(text, head, headLength);
        memcpy(text + headLength, tail, tailLength + 1);
    }
    return text;
}

} // namespace

bool windowsModuleDirectories(char* name, char** bindirOut, char** datadirOut) {
    char* cut = strrchr(name, '\\');
    if (!cut) {
        return false;
    }
    // "C:\x.vst3": keep the separator so the directory is the root, not the
    // drive's current directory.
    bool inRoot = !memchr(name, '\\', static_cast<size_t>(cut - name));
    cut[inRoot ? 1 : 0] = 0;
    // Joining with an empty tail makes a plain heap copy, taken before the next cut shortens name
    // again.
    char* binary = heapConcat(name, "");
    if (!binary) {
        return false;
    }
    // "C:\A\B\x.vst3" is now "C:\A\B" and becomes "C:\A", giving "C:\A\Resources"; a root "C:\"
    // loses its kept separator here, giving "C:\Resources".
    cut = strrchr(name, '\\');
    if (cut) {
        *cut = 0;
    }
    char* data = heapConcat(name, "\\Resources");
    // The outputs are written only once both strings exist, so a failure leaves them untouched.
    if (!data) {
        free(binary);
        return false;
    }
    *bindirOut = binary;
    *datadirOut = data;
    return true;
}
