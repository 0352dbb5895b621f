// SPDX-License-Identifier: MIT
// The parts of macOS's <dlfcn.h> that the cross-built module uses.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct dl_info {
    const char* dli_fname; // file that holds the address
    void* dli_fbase;       // where that file is loaded
    const char* dli_sname; // nearest symbol
    void* dli_saddr;       // address of that symbol
} Dl_info;

int dladdr(const void* addr, Dl_info* info);

#ifdef __cplusplus
}
#endif
