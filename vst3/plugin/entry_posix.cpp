// SPDX-License-Identifier: MIT
#include "entry_posix.h"

#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

char* x_asprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    char* text = length < 0 ? nullptr : static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (text) {
        vsprintf(text, format, args);
    }
    va_end(args);
    return text;
}

// A module file directly in the root directory has no parent to cut: its
// directory and that directory's parent are then both the root itself.
bool entryDirectoriesFromPath(char* path) {
    char* cut = strrchr(path, '/');
    if (!cut) {
        return false; // not an absolute path
    }
    *cut = 0;
    bindir = strdup(cut == path ? "/" : path);
    if (!bindir) {
        return false;
    }
    cut = strrchr(path, '/');
    if (cut) {
        *cut = 0;
    }
    datadir = x_asprintf("%s/Resources", path);
    if (!datadir) {
        free(bindir);
        bindir = nullptr;
        return false;
    }
    return true;
}

bool vstEnter() {
    if (refs != 0) {
        ++refs;
        return true;
    }
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&vstExit), &info) || !info.dli_fname) {
        return false;
    }
    char* path = realpath(info.dli_fname, nullptr);
    if (!path) {
        return false;
    }
    bool ready = entryDirectoriesFromPath(path);
    free(path);
    if (ready) {
        ++refs;
    }
    return ready;
}

// Every successful exit reports true, the one that releases the last
// reference too: it has done its work.
bool vstExit() {
    --refs;
    if (refs != 0) {
        return true;
    }
    free(bindir);
    free(datadir);
    bindir = nullptr;
    datadir = nullptr;
    return true;
}
