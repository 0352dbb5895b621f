// SPDX-License-Identifier: MIT
// The floating-point control register as a host thread sees it, per
// processor, for tests of what the process call does to it. The register
// values are the host's own, never our plug-in's constants, so a wrong bit
// in the plug-in shows.
#pragma once

#include <stdint.h>

#include "fp_mode.h"

namespace hostfp {

#if defined(__x86_64__)

// MXCSR: rounding in bits 13-14, FTZ bit 15, DAZ bit 6; the exception flags
// (bits 0-5) live in the same register and may be raised by any call.
using word = uint32_t;
constexpr word flushToZero = 0x8000, denormalsAreZero = 0x40;
constexpr word flushBits = flushToZero | denormalsAreZero;
constexpr word statusBits = 0x3F;
constexpr word roundTowardZero = 0x6000;
// Modes a host may run with: each flush bit alone and both, with other bits.
constexpr word hostModes[] = {flushToZero, 0, flushBits, denormalsAreZero | roundTowardZero,
                              denormalsAreZero};

inline word read() {
    return __builtin_ia32_stmxcsr();
}
inline void write(word value) {
    __builtin_ia32_ldmxcsr(value);
}

#elif defined(__aarch64__)

// FPCR: FZ bit 24, rounding in bits 22-23, default NaN bit 25; the exception
// flags live in FPSR, so no bit of FPCR changes by itself.
using word = uint64_t;
constexpr word flushBits = word{1} << 24;
constexpr word statusBits = 0;
constexpr word roundTowardZero = word{3} << 22;
constexpr word defaultNaN = word{1} << 25;
// Modes a host may run with: flushing or not, with other bits.
constexpr word hostModes[] = {flushBits, 0, flushBits | defaultNaN, roundTowardZero, defaultNaN};

// The plain register moves are the plug-in's own; the bits above are not.
inline word read() {
    return fpcrRead();
}
inline void write(word value) {
    fpcrWrite(value);
}

#endif

} // namespace hostfp
