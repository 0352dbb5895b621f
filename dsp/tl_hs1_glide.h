// SPDX-License-Identifier: MIT
// The high shelf over the samples of a glide, software-pipelined.
//
// Each group of samples (four or eight, the lanes of F) needs its lowpass coefficients before it
// can be filtered: three stages of dependent operations (see tl_lp1_glide.h), none of which depends
// on the audio. Done one after the other, the processor waits on each stage's chain in turn, and
// its reorder window is too short to reach past a whole group's. So every pass of the loop filters
// group g while it runs the last stage of group g + 1, the second of g + 2 and the first of g + 3:
// four short chains side by side, each fed by the previous pass. The filter reads its coefficients
// at fixed lanes, with no index arithmetic per sample.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "tl_hs1.h"
#include "tl_lp1.h"
#include "tl_lp1_glide.h"

// How far ahead of the filtered group the first stage runs.
constexpr int32_t tl_hs1_glide_lead = 3;
// A group's slot lives from its first stage to its filter: lead + 1 groups,
// rounded to a power of two so that the slot is a mask.
constexpr int32_t tl_hs1_glide_slots = 4;
static_assert(tl_hs1_glide_slots > tl_hs1_glide_lead &&
              (tl_hs1_glide_slots & (tl_hs1_glide_slots - 1)) == 0);

template <typename F> struct tl_hs1_glide_slot {
    tl_lp1_glide_values<F> values;
    tl_lp1_glide_sines<F> sines;
    tl_lp1_glide_group<F> coeffs;
};

// One group of count (1 to the lanes of F) samples with the coefficients of
// group.
template <typename F>
TL_LANES_INLINE void tl_hs1_glide_filter(const tl_lp1_glide_group<F>* group, tl_lp1_state* s,
                                         tl_hs1_smoothed_gain* dry, tl_hs1_smoothed_gain* wet,
                                         const float* in, float* out, int32_t count) {
#pragma GCC unroll 8
    for (int32_t j = 0; j < count; ++j) {
        const float x = in[j];
        const float y =
            tl_lp1_tick_with(group->k_in[j], group->k_state[j], group->inv_cutoff[j], s, x);
        out[j] = tl_hs1_mix(dry, wet, x, y);
    }
}

// A pass with every stage present, all groups whole: the common one. The
// glide steps of the first stage go one per filtered sample and the other two
// stages between the samples, so that the processor's window, which holds
// only part of a pass, always sees filter and coefficient work side by side.
template <typename F>
TL_LANES_INLINE void
tl_hs1_glide_full_pass(const tl_lp1_glider<F>* glider, tl_lp1_coeffs* lp,
                       tl_hs1_glide_slot<F>* first, tl_hs1_glide_slot<F>* second,
                       tl_hs1_glide_slot<F>* third, const tl_hs1_glide_slot<F>* now,
                       tl_lp1_state* s, tl_hs1_smoothed_gain* dry, tl_hs1_smoothed_gain* wet,
                       const float* in, float* out) {
    constexpr int32_t lanes = tl_lanes<F>::count;
    const tl_smoother_coeffs* smoother = &lp->smoother;
    const float warp_target = glider->warp_target;
    const float cutoff_target = lp->cutoff;
    float warp = lp->warp_cur;
    float cutoff = lp->cutoff_cur;
    F warp_steps;
    F cutoff_steps;
#pragma GCC unroll 8
    for (int32_t j = 0; j < lanes; ++j) {
        const float x = in[j];
        const float y = tl_lp1_tick_with(now->coeffs.k_in[j], now->coeffs.k_state[j],
                                         now->coeffs.inv_cutoff[j], s, x);
        out[j] = tl_hs1_mix(dry, wet, x, y);
        warp = tl_smoother_step(smoother, warp, warp_target);
        warp_steps[j] = warp;
        cutoff = tl_smoother_step(smoother, cutoff, cutoff_target);
        cutoff_steps[j] = cutoff;
        if (j == lanes / 4) {
            tl_lp1_glider_sines(glider, lp, &second->values, &second->sines);
        }
        if (j == (3 * lanes) / 4) {
            tl_lp1_glider_coeffs(glider, &third->values, &third->sines, &third->coeffs);
        }
    }
    first->values.warp =
        tl_lp1_glide_sticky_group(smoother, &lp->warp_cur, warp_target, warp_steps);
    first->values.cutoff =
        tl_lp1_glide_sticky_group(smoother, &lp->cutoff_cur, cutoff_target, cutoff_steps);
}

// Everything a glide run works on: private copies of the records, which no
// store to out can change (see dspProcess), and the ring of groups.
template <typename F> struct tl_hs1_glide_run {
    tl_lp1_coeffs lp;
    tl_lp1_state state;
    tl_hs1_smoothed_gain dry;
    tl_hs1_smoothed_gain wet;
    tl_lp1_glider<F> glider;
    // Each stage reads only what an earlier pass wrote for the same group.
    tl_hs1_glide_slot<F> ring[tl_hs1_glide_slots];
    const float* in;
    float* out;
    int32_t full_groups;
    int32_t tail; // samples of the partial last group, or 0
    int32_t end;  // groups to filter: up to the one where the glides end
};

template <typename F>
TL_LANES_INLINE tl_hs1_glide_slot<F>* tl_hs1_glide_slot_of(tl_hs1_glide_run<F>* r, int32_t group) {
    return &r->ring[group & (tl_hs1_glide_slots - 1)];
}

template <typename F>
TL_LANES_INLINE int32_t tl_hs1_glide_samples_of(const tl_hs1_glide_run<F>* r, int32_t group) {
    return group < r->full_groups ? tl_lanes<F>::count : r->tail;
}

template <typename F>
TL_LANES_INLINE void tl_hs1_glide_note_settled(tl_hs1_glide_run<F>* r, int32_t group) {
    if (tl_lp1_glider_settled(&r->glider, &r->lp)) {
        r->end = group + 1;
    }
}

// The pass that filters group g, in the steady part of the pipeline.
template <typename F> TL_LANES_INLINE void tl_hs1_glide_full(tl_hs1_glide_run<F>* r, int32_t g) {
    const ptrdiff_t at = static_cast<ptrdiff_t>(g) * tl_lanes<F>::count;
    const int32_t first = g + tl_hs1_glide_lead;
    tl_hs1_glide_full_pass(&r->glider, &r->lp, tl_hs1_glide_slot_of(r, first),
                           tl_hs1_glide_slot_of(r, g + 2), tl_hs1_glide_slot_of(r, g + 1),
                           tl_hs1_glide_slot_of(r, g), &r->state, &r->dry, &r->wet, r->in + at,
                           r->out + at);
    tl_hs1_glide_note_settled(r, first);
}

// A pass that fills or drains the pipeline, or has the partial group: each
// stage only for a group that exists.
template <typename F> TL_LANES_INLINE void tl_hs1_glide_edge(tl_hs1_glide_run<F>* r, int32_t g) {
    const int32_t first = g + tl_hs1_glide_lead;
    if (first < r->end) {
        tl_lp1_glider_values(&r->glider, &r->lp, tl_hs1_glide_samples_of(r, first),
                             &tl_hs1_glide_slot_of(r, first)->values);
        tl_hs1_glide_note_settled(r, first);
    }
    const int32_t second = g + 2;
    if (second >= 0 && second < r->end) {
        tl_hs1_glide_slot<F>* slot = tl_hs1_glide_slot_of(r, second);
        tl_lp1_glider_sines(&r->glider, &r->lp, &slot->values, &slot->sines);
    }
    const int32_t third = g + 1;
    if (third >= 0 && third < r->end) {
        tl_hs1_glide_slot<F>* slot = tl_hs1_glide_slot_of(r, third);
        tl_lp1_glider_coeffs(&r->glider, &slot->values, &slot->sines, &slot->coeffs);
    }
    if (g >= 0) {
        const ptrdiff_t at = static_cast<ptrdiff_t>(g) * tl_lanes<F>::count;
        tl_hs1_glide_filter(&tl_hs1_glide_slot_of(r, g)->coeffs, &r->state, &r->dry, &r->wet,
                            r->in + at, r->out + at, tl_hs1_glide_samples_of(r, g));
    }
}

// The samples of tl_hs1_tick from in to out while the lowpass glides, with the
// same bits, for up to count samples. Returns how many it processed: count,
// or fewer when the glides end before, at a group boundary past which the
// coefficients are constants (those left in lp_coeffs).
template <typename F>
TL_LANES_INLINE int32_t tl_hs1_glide(tl_lp1_coeffs* lp_coeffs, tl_lp1_state* lp_state,
                                     tl_hs1_smoothed_gain* dry_gain, tl_hs1_smoothed_gain* wet_gain,
                                     const float* in, float* out, int32_t count) {
    constexpr int32_t lanes = tl_lanes<F>::count;
    // The ring is written before it is read, group by group.
    tl_hs1_glide_run<F> r; // NOLINT(cppcoreguidelines-pro-type-member-init)
    r.lp = *lp_coeffs;
    r.state = *lp_state;
    r.dry = *dry_gain;
    r.wet = *wet_gain;
    tl_lp1_glider_start(&r.glider, &r.lp);
    r.in = in;
    r.out = out;
    r.full_groups = count / lanes;
    r.tail = count % lanes;
    const int32_t groups = r.full_groups + (r.tail != 0 ? 1 : 0);
    r.end = groups;
    for (int32_t g = -tl_hs1_glide_lead; g < r.end; ++g) {
        const int32_t first = g + tl_hs1_glide_lead;
        if (g >= 0 && first < r.full_groups && first < r.end) {
            tl_hs1_glide_full(&r, g);
        } else {
            tl_hs1_glide_edge(&r, g);
        }
    }

    const int32_t done = r.end < groups ? r.end * lanes : count;
    tl_lp1_glider_finish(&tl_hs1_glide_slot_of(&r, r.end - 1)->coeffs, &r.lp, (done - 1) % lanes);
    *lp_coeffs = r.lp;
    *lp_state = r.state;
    dry_gain->current = r.dry.current;
    wet_gain->current = r.wet.current;
    return done;
}
