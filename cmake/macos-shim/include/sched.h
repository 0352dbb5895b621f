// SPDX-License-Identifier: MIT
// The parts of macOS's <sched.h> that the cross-built module uses.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

int sched_yield(void);

#ifdef __cplusplus
}
#endif
