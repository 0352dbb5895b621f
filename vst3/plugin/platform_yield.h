// SPDX-License-Identifier: MIT
// Gives the processor to another thread while waiting for a lock.
#pragma once

#if defined(_WIN32)
extern "C" __declspec(dllimport) int __stdcall SwitchToThread(void);
inline void platformYield() {
    SwitchToThread();
}
#else
#include <sched.h>
inline void platformYield() {
    sched_yield();
}
#endif
