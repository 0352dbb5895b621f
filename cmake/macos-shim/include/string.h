// SPDX-License-Identifier: MIT
// The parts of macOS's <string.h> that the cross-built module uses.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* memcpy(void* dst, const void* src, size_t n);
void* memset(void* b, int c, size_t len);
int strcmp(const char* s1, const char* s2);
char* strncpy(char* dst, const char* src, size_t len);
size_t strlen(const char* s);
char* strrchr(const char* s, int c);
char* strdup(const char* s1);

#ifdef __cplusplus
}
#endif
