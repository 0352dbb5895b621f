// SPDX-License-Identifier: MIT
// Module entry and exit shared by Linux and macOS: counts entries and keeps
// the module's own directory and the bundle's Resources directory.
#pragma once

#include "entry_state.h"

// The first entry computes the directories; later ones only count.
bool vstEnter();
// The exit that brings the count to zero frees the directories.
bool vstExit();

// Heap string of the formatted text, sized exactly; null when out of memory.
char* x_asprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Cuts an absolute module path in place into its directory and that
// directory's parent, and makes bindir and datadir from them.
bool entryDirectoriesFromPath(char* path);
