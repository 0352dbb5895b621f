// SPDX-License-Identifier: MIT
#include "libsystem_imports.h"

#include <dlfcn.h>
#include <math.h>
#include <stdarg.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "macho_image.h"

namespace {

bool dladdrFails = false;

// glibc keeps its stack canary in thread-local storage; a Mac module reads
// it from this data symbol instead. Any value works: the module compares it
// only with itself.
uintptr_t stackGuard = 0x5A17C0DE2B8E4F61u;

[[noreturn]] void stackCheckFailed() {
    fputs("macOS module: stack smashing detected\n", stderr);
    abort();
}

[[noreturn]] void lazyBinderReached() {
    fputs("macOS module: dyld_stub_binder called, but every import is bound at load\n", stderr);
    abort();
}

// dyld's dladdr: knows the images our loader mapped. The Dl_info layout is
// the same on macOS and Linux.
int imageDladdr(const void* address, Dl_info* info) {
    const MachOImage* image = dladdrFails ? nullptr : MachOImage::containing(address);
    if (!image) {
        return 0;
    }
    info->dli_fname = image->path().c_str();
    info->dli_fbase = image->base();
    info->dli_sname = nullptr;
    info->dli_saddr = nullptr;
    return 1;
}

#if defined(__aarch64__)
// Apple's arm64 calling convention differs from Linux's for variadic
// arguments: all of them go on the stack, one 8-byte slot each, and a
// va_list is a plain pointer to the next slot. Linux's va_list is a record
// that also points into the saved argument registers; with both register
// offsets at 0 it takes every argument from its stack pointer instead, in
// the same 8-byte slots. (Apple also reserves x18, which its code therefore
// never touches; nothing here needs it.)
struct linuxVaList {
    void* stack;
    void* generalRegistersEnd;
    void* vectorRegistersEnd;
    int generalOffset;
    int vectorOffset;
};
static_assert(sizeof(linuxVaList) == sizeof(va_list));

int appleVsnprintf(char* buffer, size_t size, const char* format, void* appleArgs) {
    linuxVaList fields{appleArgs, nullptr, nullptr, 0, 0};
    va_list args;
    memcpy(&args, &fields, sizeof args);
    return vsnprintf(buffer, size, format, args);
}

int appleVsprintf(char* buffer, const char* format, void* appleArgs) {
    linuxVaList fields{appleArgs, nullptr, nullptr, 0, 0};
    va_list args;
    memcpy(&args, &fields, sizeof args);
    return vsprintf(buffer, format, args);
}
#endif

template <class Function> void* address(Function* function) {
    return reinterpret_cast<void*>(function);
}

struct Import {
    const char* name;
    void* address;
};

// Every name the bundle may import: the list in cmake/macos-shim/libSystem.tbd.
const Import imports[] = {
    {"___bzero", address(bzero)},
    {"_bzero", address(bzero)}, // the arm64 slice's name for it
    {"___stack_chk_fail", address(stackCheckFailed)},
    {"___stack_chk_guard", &stackGuard},
    {"_calloc", address(calloc)},
    {"_dladdr", address(imageDladdr)},
    {"_exp", address(static_cast<double (*)(double)>(exp))},
    {"_free", address(free)},
    {"_log", address(static_cast<double (*)(double)>(log))},
    {"_malloc", address(malloc)},
    {"_memcpy", address(memcpy)},
    {"_memset", address(memset)},
    // The POSIX realpath, which allocates when given no buffer.
    {"_realpath$DARWIN_EXTSN", address(realpath)},
    {"_sched_yield", address(sched_yield)},
    {"_strcmp", address(strcmp)},
    {"_strdup", address(strdup)},
    {"_strlen", address(strlen)},
    {"_strncpy", address(strncpy)},
    {"_strrchr", address(static_cast<char* (*)(char*, int)>(strrchr))},
    // Called only with texts of digits and an exponent: no locale matters.
    {"_strtod", address(strtod)},
#if defined(__aarch64__)
    {"_vsnprintf", address(appleVsnprintf)},
    {"_vsprintf", address(appleVsprintf)},
#else
    // The System V va_list is one and the same on both systems.
    {"_vsnprintf", address(vsnprintf)},
    {"_vsprintf", address(vsprintf)},
#endif
    {"dyld_stub_binder", address(lazyBinderReached)},
};

} // namespace

void* libSystemImport(const std::string& dylib, const std::string& name) {
    if (dylib != "/usr/lib/libSystem.B.dylib") {
        return nullptr;
    }
    for (const Import& import : imports) {
        if (name == import.name) {
            return import.address;
        }
    }
    return nullptr;
}

void libSystemFailDladdr(bool fail) {
    dladdrFails = fail;
}
