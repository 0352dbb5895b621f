// SPDX-License-Identifier: MIT
// What the audio processor sees of the filter: one high shelf on one mono
// channel. DSP parameter 0 is the cutoff in Hz, 1 the high gain in dB.
#pragma once

#include <stdint.h>

#include "tl_hs1.h"

typedef tl_hs1_coeffs dspCoeffs;
typedef tl_hs1_state dspState;

// Defaults: 1000 Hz, 0 dB. Nothing that depends on the sample rate is set.
void dspInit(dspCoeffs* coeffs);
void dspSetSampleRate(dspCoeffs* coeffs, float sampleRate);
// Finishes every glide and zeroes the filter memory.
void dspReset(dspCoeffs* coeffs, dspState* state);
// Takes effect at the next dspProcess (or dspReset); unknown indexes are ignored.
void dspSetParameter(dspCoeffs* coeffs, uint64_t index, float value);
// Filters channel 0 of inputs into channel 0 of outputs; the two may be the
// same buffer. A count of 0 or less processes nothing but still applies
// pending parameter changes. The filter memory is finite when it returns:
// after a non-finite input sample the rest of that block is not, and the
// next block starts from silence.
void dspProcess(dspCoeffs* coeffs, dspState* state, float* const* inputs, float* const* outputs,
                int32_t numSamples);
