// SPDX-License-Identifier: MIT
// The macOS libSystem, as far as the cross-built module imports it, answered
// from this Linux process: the same C functions under their Mach-O names, and
// stand-ins where macOS's symbol has no Linux twin.
#pragma once

#include <string>

// The address for an import of the bundle; null for any other dylib or name.
void* libSystemImport(const std::string& dylib, const std::string& name);

// While set, dladdr finds no image, as for a module whose file is unknown.
void libSystemFailDladdr(bool fail);
