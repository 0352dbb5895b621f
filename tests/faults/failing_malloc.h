// SPDX-License-Identifier: MIT
// A test-only replacement of the C heap for this executable and every module
// it loads: malloc, calloc and realloc forward to the C library's own
// allocator, except the one call that a test has armed to fail. While a
// watch is open it also remembers what was allocated and not yet freed, so a
// test can tell whether a call left anything behind.
#pragma once

#include <stddef.h>

namespace failingMalloc {

// Opens a watch: counts the allocation calls from here on and makes call
// number `failAt` (1 for the next one) return null; 0 fails none.
void arm(size_t failAt);
// Closes the watch. Allocations made while it was open stay tracked until
// they are freed.
void disarm();

// Whether the armed failure was handed out since the last arm().
bool injected();
// Allocation calls seen while the watch was open.
size_t calls();
// Blocks allocated while a watch was open and not freed since.
size_t live();

// Runs `body` with the watch open, then closes it. `body` must not report
// test failures: a failure message allocates.
template <class Body> void watched(size_t failAt, Body body) {
    arm(failAt);
    body();
    disarm();
}

} // namespace failingMalloc
