// SPDX-License-Identifier: MIT
// libsndfile's access to an output file through calls of our own, so that
// every write, the encoders' last ones at close included, is checked and a
// failure keeps its cause (errno) instead of libsndfile's own text for it.
#pragma once

#include <sndfile.h>

#include <vector>

struct CheckedFile {
    int fd = -1;
    int firstError = 0; // errno of the first failed call; 0 while all went well
    // Written bytes not yet handed to the system: libsndfile writes a few
    // kilobytes at a time, and a system call for each costs more than the
    // copy.
    std::vector<char> pending;
};

// Hands the pending bytes to the system; false (the error noted) when that
// fails. libsndfile's calls do it before they move or ask where the file
// is; its last writes, at close, need this call.
bool flushCheckedFile(CheckedFile& file);

// The calls libsndfile makes on `CheckedFile` through sf_open_virtual.
SF_VIRTUAL_IO* checkedFileCalls();
