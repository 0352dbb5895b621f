// SPDX-License-Identifier: MIT
// The floating-point mode of the process call, per processor: subnormal
// inputs and results flush to zero inside the call, and afterwards the flush
// bits go back to what the host had, each alone, so every other bit of the
// control register (the exception flags raised meanwhile among them) stays
// as it is then.
//
//   fpModeSaved saved = fpModeEnter();
//   ...
//   fpModeRestore(saved);
#pragma once

#if defined(__x86_64__)

// MXCSR: FTZ flushes subnormal results, DAZ reads subnormal inputs as zero.
constexpr unsigned mxcsrFlushToZero = 0x8000;
constexpr unsigned mxcsrDenormalsAreZero = 0x40;

struct fpModeSaved {
    unsigned flushToZero;      // the host's FTZ bit, in place
    unsigned denormalsAreZero; // the host's DAZ bit, in place
};

// Sets one MXCSR bit by read-modify-write and returns its earlier state.
inline unsigned mxcsrSet(unsigned bit) {
    unsigned before = __builtin_ia32_stmxcsr();
    __builtin_ia32_ldmxcsr(before | bit);
    return before & bit;
}

// Puts one MXCSR bit back as it was, leaving every other bit as it is now.
inline void mxcsrRestore(unsigned bit, unsigned earlier) {
    __builtin_ia32_ldmxcsr((__builtin_ia32_stmxcsr() & ~bit) | earlier);
}

// FTZ first, then DAZ, each by its own read-modify-write.
inline fpModeSaved fpModeEnter() {
    unsigned flushToZero = mxcsrSet(mxcsrFlushToZero);
    unsigned denormalsAreZero = mxcsrSet(mxcsrDenormalsAreZero);
    return fpModeSaved{flushToZero, denormalsAreZero};
}

inline void fpModeRestore(fpModeSaved saved) {
    mxcsrRestore(mxcsrFlushToZero, saved.flushToZero);
    mxcsrRestore(mxcsrDenormalsAreZero, saved.denormalsAreZero);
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
