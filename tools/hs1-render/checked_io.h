// SPDX-License-Identifier: MIT
// libsndfile's access to an output file through calls of our own, so that
// every write, the encoders' last ones at close included, is checked and a
// failure keeps its cause (errno) instead of libsndfile's own text for it.
#pragma once

#include <sndfile.h>

struct CheckedFile {
    int fd = -1;
    int firstError = 0; // errno of the first failed call; 0 while all went well
};

// The calls libsndfile makes on `CheckedFile` through sf_open_virtual.
SF_VIRTUAL_IO* checkedFileCalls();
