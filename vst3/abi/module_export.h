// SPDX-License-Identifier: MIT
// Marks the functions the module exports by name. Everything else is hidden.
#pragma once

#if defined(_WIN32)
#define HS1_EXPORT extern "C" __declspec(dllexport)
// Exported by name on Linux and macOS only.
#define HS1_EXPORT_POSIX extern "C"
#else
#define HS1_EXPORT extern "C" __attribute__((visibility("default")))
#define HS1_EXPORT_POSIX HS1_EXPORT
#endif
