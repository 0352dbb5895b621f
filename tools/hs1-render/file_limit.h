// SPDX-License-Identifier: MIT
// How many files a batch may render at once within the process's limit on
// open files: each worker holds its input, its temporary output and, at the
// end, the same output opened again to read it back.
#pragma once

#include <stddef.h>

// `wanted`, or fewer when the open-file limit leaves room for fewer; at least 1.
size_t workersWithinFileLimit(size_t wanted);
