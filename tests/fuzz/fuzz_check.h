// SPDX-License-Identifier: MIT
// A broken invariant ends the run with a message the fuzzer shows beside the
// input that broke it.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#define FUZZ_CHECK(condition, message)                                                             \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", __FILE__, __LINE__, message,     \
                    #condition);                                                                   \
            abort();                                                                               \
        }                                                                                          \
    } while (0)
