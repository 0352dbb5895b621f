// SPDX-License-Identifier: MIT
// The filter as the web page runs it: one mono channel with the buffers the
// page writes and reads, the parameters taken as a host's normalized values
// are taken by the plug-in's audio side, and blocks processed with the
// flush-to-zero of the plug-in's process call reproduced in software.
#pragma once

#include <stdint.h>

#include "dsp_adapter.h"

// The most samples one call processes: eight render quanta.
inline constexpr int32_t webBlockMax = 1024;

struct webFilter {
    dspCoeffs coeffs;
    dspState state;
    float held[2]; // the plain values the filter has, Cutoff then Gain
    float input[webBlockMax];
    float output[webBlockMax];
};

// Defaults (1000 Hz, 0 dB) at `rate`, nothing gliding, silent memory.
void webFilterStart(webFilter* filter, float rate);

// Takes a normalized value of parameter `index` (0 Cutoff, 1 Gain) as the
// plug-in's audio side takes a host's: mapped, clamped, refused when NaN.
// It reaches the filter at the next block's first sample and glides from
// there. True when the value changed.
bool webFilterSet(webFilter* filter, int32_t index, double normalized);

// Takes a plain value as the plug-in's audio side takes one: clamped,
// refused when NaN. The page's worklet gets the values it has already mapped.
bool webFilterSetPlain(webFilter* filter, int32_t index, double plain);

// Finishes every glide at the current values and silences the memory.
void webFilterReset(webFilter* filter);

// Filters `count` samples (0 to webBlockMax) of `input` into `output`, with
// the bits the plug-in's process call gives: there, subnormal inputs and
// results are flushed to zero by the processor.
void webFilterProcess(webFilter* filter, int32_t count);
