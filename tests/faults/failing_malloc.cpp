// SPDX-License-Identifier: MIT
// The replacement heap entry points. The C library documents replacing its
// allocator this way: an executable that defines malloc, free, calloc and
// realloc has them called by every library in the process, the C library's
// own strdup and realpath and modules opened later with dlopen included.
// The aligned variants stay the C library's; they use the same heap, which
// free below hands back to.
#include "failing_malloc.h"

#include <errno.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
}

namespace {

// Nothing here may allocate. The tests run on one thread.
constexpr size_t trackedCapacity = 1024;

bool watching = false;
size_t failAtCall = 0;
size_t callCount = 0;
bool failureHandedOut = false;
void* tracked[trackedCapacity];
size_t trackedCount = 0;
bool trackedOverflow = false;

// True when this call is the one armed to fail.
bool failThisCall() {
    if (!watching) {
        return false;
    }
    ++callCount;
    if (callCount != failAtCall) {
        return false;
    }
    failureHandedOut = true;
    errno = ENOMEM;
    return true;
}

void track(void* block) {
    if (!watching || !block) {
        return;
    }
    if (trackedCount == trackedCapacity) {
        trackedOverflow = true;
        return;
    }
    tracked[trackedCount++] = block;
}

void untrack(void* block) {
    for (size_t i = 0; i < trackedCount; ++i) {
        if (tracked[i] == block) {
            tracked[i] = tracked[--trackedCount];
            return;
        }
    }
}

} // namespace

extern "C" {

void* malloc(size_t size) {
    if (failThisCall()) {
        return nullptr;
    }
    void* block = __libc_malloc(size);
    track(block);
    return block;
}

void* calloc(size_t count, size_t size) {
    if (failThisCall()) {
        return nullptr;
    }
    void* block = __libc_calloc(count, size);
    track(block);
    return block;
}

// A failed realloc leaves the old block as it was, still owned by the caller.
void* realloc(void* block, size_t size) {
    if (failThisCall()) {
        return nullptr;
    }
    void* moved = __libc_realloc(block, size);
    if (moved || size == 0) {
        untrack(block);
    }
    track(moved);
    return moved;
}

void free(void* block) {
    if (block) {
        untrack(block);
    }
    __libc_free(block);
}

} // extern "C"

namespace failingMalloc {

void arm(size_t failAt) {
    failAtCall = failAt;
    callCount = 0;
    failureHandedOut = false;
    watching = true;
}

void disarm() {
    watching = false;
}

bool injected() {
    return failureHandedOut;
}

size_t calls() {
    return callCount;
}

// An overflowing record makes every answer "something is left", which fails
// the test loudly instead of hiding a leak.
size_t live() {
    return trackedOverflow ? trackedCapacity + 1 : trackedCount;
}

} // namespace failingMalloc
