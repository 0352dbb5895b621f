// SPDX-License-Identifier: MIT
// The processor's one lock byte. The audio thread only ever tries it once;
// the host's other threads spin on it, yielding between attempts. Every
// exchange is sequentially consistent, so it orders the fields it guards.
#pragma once

#include "platform_yield.h"
#include "vst3_abi.h"

inline bool syncTryLock(uint8* lock) {
    return __atomic_exchange_n(lock, static_cast<uint8>(1), __ATOMIC_SEQ_CST) == 0;
}

inline void syncSpinLock(uint8* lock) {
    while (!syncTryLock(lock)) {
        platformYield();
    }
}

inline void syncUnlock(uint8* lock) {
    __atomic_exchange_n(lock, static_cast<uint8>(0), __ATOMIC_SEQ_CST);
}
