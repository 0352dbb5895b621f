// SPDX-License-Identifier: MIT
// Text between the plug-in's UTF-16 fields and the tools' UTF-8 strings.
#pragma once

#include <stddef.h>

#include <string>

#include "vst3_abi.h"

// Reads at most `capacity` units, stopping at the first zero unit. Unpaired
// surrogates become U+FFFD.
std::string utf8FromUtf16(const char16* text, size_t capacity);

// The whole text, zero-terminated. Invalid UTF-8 bytes become U+FFFD.
std::u16string utf16FromUtf8(const std::string& text);
