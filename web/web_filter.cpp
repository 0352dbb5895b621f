// SPDX-License-Identifier: MIT
#include "web_filter.h"

#include <stdint.h>
#include <bit>

#include "parameter_mapping.h"
#include "tl_hs1.h"
#include "tl_lp1.h"
#include "tl_smoother.h"

// The plug-in processes with flush-to-zero and denormals-are-zero set, which
// WebAssembly cannot ask for: its floats always keep subnormal values. They
// arise only where the filter's values get tiny (a tail decaying into
// silence, a gain gliding to exactly zero, a constant input whose difference
// part decays), and a flush changes only values that are tiny themselves: a
// value that differs by a subnormal amount, even grown through the filter's
// coefficients, is absorbed exactly by any normal value above 2^-80 it meets.
// So a block runs the filter as it is, and is run again on the exact path
// when it starts from or leaves a tiny value (an output, the memory, the
// gliding gains): there every operation of a sample is flushed as the
// processor flushes it. A subnormal input needs no look of its own: it
// changes a bit only where it reaches an output or the memory as a tiny
// value.

namespace {

constexpr uint32_t magnitudeBits = 0x7FFFFFFFu;
constexpr uint32_t signBit = 0x80000000u;
constexpr uint32_t smallestNormalBits = 0x00800000u;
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

inline float sum(float a, float b) {
    return flushed(a + b);
}
inline float difference(float a, float b) {
    return flushed(a - b);
}
inline float product(float a, float b) {
    return flushed(a * b);
}

inline float gainStep(const tl_smoother_coeffs* c, float y, float x) {
    return sum(product(difference(y, x), c->pole), x);
}

// tl_hs1_tick with every result flushed: the operations of tl_lp1_tick_with,
// tl_smoother_step and tl_hs1_mix in their order. The coefficient update is
// the filter's own: it works on frequencies of 20 Hz and more, never tiny.
float exactTick(dspCoeffs* c, dspState* s, float x) {
    tl_lp1_do_update_coeffs(&c->lp, false);
    float a = product(difference(x, s->lp.y_prev), c->lp.k_in);
    float b = product(s->lp.v_prev, c->lp.k_state);
    float v = difference(a, b);
    float y = difference(x, product(c->lp.inv_cutoff, v));
    s->lp.y_prev = y;
    s->lp.v_prev = v;
    c->dry_gain.current = gainStep(&c->dry_gain.smoother, c->dry_gain.current, c->dry_gain.target);
    c->lp_gain.current = gainStep(&c->lp_gain.smoother, c->lp_gain.current, c->lp_gain.target);
    return sum(product(x, c->dry_gain.current), product(y, c->lp_gain.current));
}

// dspProcess with flushing arithmetic: the block update, the ticks, and the
// memory cleared after a block that left it non-finite.
void processExactly(webFilter* f, int32_t count) {
    tl_hs1_block_update(&f->coeffs);
    for (int32_t i = 0; i < count; ++i) {
        f->output[i] = exactTick(&f->coeffs, &f->state, flushed(f->input[i]));
    }
    if (!tl_lp1_state_finite(&f->state.lp)) {
        tl_lp1_clear(&f->state.lp);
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

bool webFilterSetPlain(webFilter* filter, int32_t index, double plain) {
    if (index != 0 && index != 1) {
        return false;
    }
    const paramData* record = &parameterInData[index];
    if (!parameterIntake(record, plain, &filter->held[index])) {
        return false;
    }
    dspSetParameter(&filter->coeffs, record->index, filter->held[index]);
    return true;
}

bool webFilterSet(webFilter* filter, int32_t index, double normalized) {
    return (index == 0 || index == 1) &&
           webFilterSetPlain(filter, index, parameterToPlain(&parameterInData[index], normalized));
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
    if (!carriedTiny(filter)) {
        const dspCoeffs coeffs = filter->coeffs;
        const dspState state = filter->state;
        dspProcess(&filter->coeffs, &filter->state, inputs, outputs, count);
        if (!anyTiny(filter->output, count) && !carriedTiny(filter)) {
            return;
        }
        filter->coeffs = coeffs;
        filter->state = state;
    }
    processExactly(filter, count);
}
