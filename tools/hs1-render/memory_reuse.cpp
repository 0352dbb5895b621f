// SPDX-License-Identifier: MIT
#include "memory_reuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void keepFreedMemory() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    // Larger than any buffer a render allocates, and than what a batch frees
    // between two files; glibc takes no larger threshold for mapping.
    constexpr int keptBytes = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, keptBytes);
    mallopt(M_TRIM_THRESHOLD, keptBytes);
#endif
}
