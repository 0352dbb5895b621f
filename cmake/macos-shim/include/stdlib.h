// SPDX-License-Identifier: MIT
// The parts of macOS's <stdlib.h> that the cross-built module uses.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* malloc(size_t size);
void* calloc(size_t count, size_t size);
void free(void* ptr);
double strtod(const char* str, char** endptr);
// macOS binds the POSIX realpath, which allocates when given no buffer, to
// this symbol; the plain name is the old variant that never allocates.
char* realpath(const char* file_name, char* resolved_name) __asm("_realpath$DARWIN_EXTSN");

#ifdef __cplusplus
}
#endif
