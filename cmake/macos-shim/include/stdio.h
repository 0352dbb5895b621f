// SPDX-License-Identifier: MIT
// The parts of macOS's <stdio.h> that the cross-built module uses.
#pragma once

#include <stdarg.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

int vsnprintf(char* str, size_t size, const char* format, va_list ap)
    __attribute__((format(printf, 3, 0)));
int vsprintf(char* str, const char* format, va_list ap) __attribute__((format(printf, 2, 0)));

#ifdef __cplusplus
}
#endif
