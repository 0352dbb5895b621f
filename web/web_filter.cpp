// SPDX-License-Identifier: MIT
#include "web_filter.h"

#include <stdint.h>
#include <bit>

#include "parameter_mapping.h"

// The plug-in processes with flush-to-zero and denormals-are-zero set, which
// WebAssembly cannot ask for: its floats always keep subnormal values. They
// arise only where the filter's values get tiny (a tail decaying into
// silence, a gain gliding to exactly zero, a constant input whose difference
// part decays), and there only change bits of values that are tiny
// themselves: a value that differs by a subnormal amount is absorbed exactly
// when it meets a normal one above 2^-100 or so. So a block runs the filter
// as it is, and is run again on the exact path when a value it read or left
// (an input, an output, the memory, the gliding gains) is tiny: there every
// sample is a call of its own, with inputs, outputs and the values carried
// to the next sample flushed as the processor flushes them.

namespace {

constexpr uint32_t magnitudeBits = 0x7FFFFFFFu;
constexpr uint32_t signBit = 0x80000000u;
constexpr uint32_t smallestNormalBits = 0x00800000u;
constexpr uint32_t infinityBits = 0x7F800000u;
// 2^-60: far above every subnormal value and every difference a flush makes,
// far below any sound.
constexpr uint32_t tinyBits = 0x21800000u;

// Nonzero and below 2^-60 (subnormal values included).
inline uint32_t tinyFlag(float x) {
    uint32_t magnitude = std::bit_cast<uint32_t>(x) & magnitudeBits;
    return static_cast<uint32_t>(magnitude - 1u < tinyBits - 1u);
}

// A subnormal value becomes a zero of its sign, as under flush-to-zero.
inline float flushed(float x) {
    uint32_t bits = std::bit_cast<uint32_t>(x);
    return (bits & magnitudeBits) < smallestNormalBits ? std::bit_cast<float>(bits & signBit) : x;
}

inline bool finite(float x) {
    return (std::bit_cast<uint32_t>(x) & infinityBits) != infinityBits;
}

// Branch-free, so the compiler can scan many samples at once.
bool anyTiny(const float* samples, int32_t count) {
    uint32_t found = 0;
    for (int32_t i = 0; i < count; ++i) {
        found |= tinyFlag(samples[i]);
    }
    return found != 0;
}

// The values one sample hands to the next.
bool carriedTiny(const webFilter* f) {
    return (tinyFlag(f->state.lp.y_prev) | tinyFlag(f->state.lp.v_prev) |
            tinyFlag(f->coeffs.dry_gain.current) | tinyFlag(f->coeffs.lp_gain.current)) != 0;
}

void flushCarried(webFilter* f) {
    f->state.lp.y_prev = flushed(f->state.lp.y_prev);
    f->state.lp.v_prev = flushed(f->state.lp.v_prev);
    f->coeffs.dry_gain.current = flushed(f->coeffs.dry_gain.current);
    f->coeffs.lp_gain.current = flushed(f->coeffs.lp_gain.current);
}

// One sample per call, so that every value carried between samples is
// flushed. A non-finite input is left to one call for the rest of the block:
// the filter clears its memory after the block that read it, not after the
// sample.
void processExactly(webFilter* f, int32_t count) {
    float* in = f->input;
    float* out = f->output;
    for (int32_t i = 0; i < count; ++i) {
        if (!finite(in[i])) {
            float* inputs[1] = {in + i};
            float* outputs[1] = {out + i};
            dspProcess(&f->coeffs, &f->state, inputs, outputs, count - i);
            return;
        }
        float x = flushed(in[i]);
        float y = 0.0f;
        float* inputs[1] = {&x};
        float* outputs[1] = {&y};
        dspProcess(&f->coeffs, &f->state, inputs, outputs, 1);
        out[i] = flushed(y);
        flushCarried(f);
    }
}

} // namespace

void webFilterStart(webFilter* filter, float rate) {
    dspInit(&filter->coeffs);
    for (int32_t j = 0; j < 2; ++j) {
        filter->held[j] = static_cast<float>(parameterInData[j].def);
        dspSetParameter(&filter->coeffs, parameterInData[j].index, filter->held[j]);
    }
    dspSetSampleRate(&filter->coeffs, rate);
    dspReset(&filter->coeffs, &filter->state);
}

bool webFilterSet(webFilter* filter, int32_t index, double normalized) {
    if (index < 0 || index > 1) {
        return false;
    }
    const paramData* record = &parameterInData[index];
    if (!parameterIntake(record, parameterToPlain(record, normalized), &filter->held[index])) {
        return false;
    }
    dspSetParameter(&filter->coeffs, record->index, filter->held[index]);
    return true;
}

void webFilterReset(webFilter* filter) {
    dspReset(&filter->coeffs, &filter->state);
}

void webFilterProcess(webFilter* filter, int32_t count) {
    if (count < 0) {
        count = 0;
    }
    if (count > webBlockMax) {
        count = webBlockMax;
    }
    float* inputs[1] = {filter->input};
    float* outputs[1] = {filter->output};
    if (!anyTiny(filter->input, count) && !carriedTiny(filter)) {
        const dspCoeffs coeffs = filter->coeffs;
        const dspState state = filter->state;
        dspProcess(&filter->coeffs, &filter->state, inputs, outputs, count);
        if (!anyTiny(filter->output, count) && !carriedTiny(filter)) {
            return;
        }
        filter->coeffs = coeffs;
        filter->state = state;
    }
    if (count == 0) {
        dspProcess(&filter->coeffs, &filter->state, inputs, outputs, 0);
        return;
    }
    processExactly(filter, count);
}
