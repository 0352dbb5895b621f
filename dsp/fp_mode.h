// SPDX-License-Identifier: MIT
// The floating-point mode of the process call, per processor: subnormal
// inputs and results flush to zero inside the call, and afterwards the flush
// bits go back to what the host had, so every other bit of the control
// register (the exception flags raised meanwhile among them) stays as it is
// then.
//
//   fpModeSaved saved = fpModeEnter();
//   ...
//   fpModeRestore(saved);
#pragma once

#if defined(__x86_64__)

// MXCSR: FTZ flushes subnormal results, DAZ reads subnormal inputs as zero.
constexpr unsigned mxcsrFlushToZero = 0x8000;
constexpr unsigned mxcsrDenormalsAreZero = 0x40;
constexpr unsigned mxcsrFlushBits = mxcsrFlushToZero | mxcsrDenormalsAreZero;

struct fpModeSaved {
    unsigned flushBits; // the host's FTZ and DAZ bits, in place
};

// One read-modify-write sets both bits. The host sees what setting FTZ and
// then DAZ, each by its own read-modify-write, gives: nothing runs between
// the two, so the register ends the same, at half the cost (a write of
// MXCSR stalls the pipeline).
inline fpModeSaved fpModeEnter() {
    const unsigned before = __builtin_ia32_stmxcsr();
    __builtin_ia32_ldmxcsr(before | mxcsrFlushBits);
    return fpModeSaved{before & mxcsrFlushBits};
}

// One read-modify-write puts both bits back as the host had them and leaves
// every other bit as it is now, exception flags raised during the call
// included: the same register as restoring FTZ and then DAZ, each alone.
inline void fpModeRestore(fpModeSaved saved) {
    __builtin_ia32_ldmxcsr((__builtin_ia32_stmxcsr() & ~mxcsrFlushBits) | saved.flushBits);
}

#elif defined(__aarch64__)

#include <stdint.h>

// FPCR: FZ flushes subnormal inputs and results alike, as FTZ and DAZ do
// together. The exception flags live in FPSR, which this never touches.
constexpr uint64_t fpcrFlushToZero = uint64_t{1} << 24;

struct fpModeSaved {
    uint64_t flushToZero; // the host's FZ bit, in place
};

inline uint64_t fpcrRead() {
    uint64_t value;
    // The memory clobber keeps the compiler from moving loads and stores,
    // and with them the arithmetic on them, across the mode change.
    __asm__ volatile("mrs %0, fpcr" : "=r"(value)::"memory");
    return value;
}

inline void fpcrWrite(uint64_t value) {
    __asm__ volatile("msr fpcr, %0" ::"r"(value) : "memory");
}

inline fpModeSaved fpModeEnter() {
    uint64_t before = fpcrRead();
    fpcrWrite(before | fpcrFlushToZero);
    return fpModeSaved{before & fpcrFlushToZero};
}

inline void fpModeRestore(fpModeSaved saved) {
    fpcrWrite((fpcrRead() & ~fpcrFlushToZero) | saved.flushToZero);
}

#else
// cppcheck-suppress preprocessorErrorDirective ; it checks with neither processor defined
#error "no floating-point mode for this processor: add its flush-to-zero control here"
#endif
