// SPDX-License-Identifier: MIT
// The bundle directories of a Windows module, derived from its file name.
#pragma once

// Cuts the zero-terminated file name in place into its directory and that
// directory's parent, and makes heap strings of the directory (bindir) and
// of the parent's Resources directory (datadir). A module directly in a
// drive's root gets the root as both. A name without a backslash is no path:
// false. False also when out of memory; nothing is then held.
bool windowsModuleDirectories(char* name, char** bindirOut, char** datadirOut);
