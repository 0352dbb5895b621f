// SPDX-License-Identifier: MIT
// The high shelf over the samples of a glide, software-pipelined.
//
// Each group of samples (four or eight, the lanes of F) needs its lowpass coefficients before it
// can be filtered: the glides, then two stages of dependent operations (see tl_lp1_glide.h), none
// of which depends on the audio. Done one after the other, the processor waits on each stage's
// chain in turn, and its reorder window is too short to reach past a whole group's. So every pass
// of the loop filters group g while it runs the last stage of group g + 1, the second of g + 2 and
// the glides of g + 3: four short chains side by side, each fed by the previous pass.
//
// The shelf has four glides: the lowpass's prewarp frequency and cutoff, and the gains of the mix.
// They run side by side in the four lanes of one vector, one step per sample for all of them, and
// every step is stored: the filter reads its gains and coefficients at fixed places, with no index
// arithmetic, and the lowpass stages read the prewarp frequencies and cutoffs as whole groups.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "tl_fast_lanes.h"
#include "tl_hs1.h"
#include "tl_lp1.h"
#include "tl_lp1_glide.h"
#include "tl_smoother.h"

// How far ahead of the filtered group the glides run.
constexpr int32_t tl_hs1_glide_lead = 3;
// A group's slot lives from its glides to its filter: lead + 1 groups,
// rounded to a power of two so that the slot is a mask.
constexpr int32_t tl_hs1_glide_slots = 4;
static_assert(tl_hs1_glide_slots > tl_hs1_glide_lead &&
              (tl_hs1_glide_slots & (tl_hs1_glide_slots - 1)) == 0);

// The lanes of the four glides.
constexpr int32_t tl_hs1_glide_warp = 0;
constexpr int32_t tl_hs1_glide_cutoff = 1;
constexpr int32_t tl_hs1_glide_dry = 2;
constexpr int32_t tl_hs1_glide_wet = 3;

// One tl_smoother_step per lane: the gains' own step, and the plain step of
// the two sticky glides, whose snaps the lowpass's first stage then applies.
struct tl_hs1_glides {
    tl_f32x4 value;
    tl_f32x4 target;
    tl_f32x4 pole;
};

TL_LANES_INLINE void tl_hs1_glides_step(tl_hs1_glides* g) {
    g->value = ((g->value - g->target) * g->pole) + g->target;
}

// Where the glides after sample j of a group are kept: the order in which
// tl_hs1_glide_unpack gathers them with one shuffle per pair of halves.
template <typename F> constexpr int32_t tl_hs1_glide_step_at(int32_t j) {
    return tl_lanes<F>::count == 4 ? j : (j < 4 ? 2 * j : (2 * (j - 4)) + 1);
}

template <typename F> struct tl_hs1_glide_slot {
    alignas(sizeof(F)) float steps[tl_lanes<F>::count][4]; // the glides after each sample
    tl_lp1_glide_values<F> values;
    tl_lp1_glide_sines<F> sines;
    tl_lp1_glide_group<F> coeffs;
};

TL_LANES_INLINE void tl_hs1_glide_keep(float* step, tl_f32x4 value) {
    __builtin_memcpy(step, &value, sizeof value);
}

// The prewarp frequencies and the cutoffs of a group's steps, in sample order.
template <typename F>
TL_LANES_INLINE void tl_hs1_glide_unpack(const float (*steps)[4], tl_lp1_glide_values<F>* v) {
    // rows[k] holds the steps of sample k, and with eight lanes of k + 4.
    // Each is read in the halves it was stored in: a load that spans two
    // stores still on their way to memory waits for both.
    F rows[4];
    for (int32_t k = 0; k < 4; ++k) {
        tl_f32x4 half[2];
        __builtin_memcpy(half, steps[(tl_lanes<F>::count / 4) * k], sizeof(F));
        if constexpr (tl_lanes<F>::count == 4) {
            rows[k] = half[0];
        } else {
            rows[k] = __builtin_shufflevector(half[0], half[1], 0, 1, 2, 3, 4, 5, 6, 7);
        }
    }
    if constexpr (tl_lanes<F>::count == 4) {
        const tl_f32x4 low = __builtin_shufflevector(rows[0], rows[1], 0, 4, 1, 5);
        const tl_f32x4 high = __builtin_shufflevector(rows[2], rows[3], 0, 4, 1, 5);
        v->warp = __builtin_shufflevector(low, high, 0, 1, 4, 5);
        v->cutoff = __builtin_shufflevector(low, high, 2, 3, 6, 7);
    } else {
        const F low = __builtin_shufflevector(rows[0], rows[1], 0, 8, 1, 9, 4, 12, 5, 13);
        const F high = __builtin_shufflevector(rows[2], rows[3], 0, 8, 1, 9, 4, 12, 5, 13);
        v->warp = __builtin_shufflevector(low, high, 0, 1, 8, 9, 4, 5, 12, 13);
        v->cutoff = __builtin_shufflevector(low, high, 2, 3, 10, 11, 6, 7, 14, 15);
    }
}

// What a glide run works on besides its hot values: private copies of the
// records, which no store to out can change (see dspProcess), and the ring of
// groups. The filter memory and the glides live in locals of their own, which
// the compiler keeps in registers.
template <typename F> struct tl_hs1_glide_run {
    tl_lp1_coeffs lp;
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

// The first stage after the steps of count samples of group: the lowpass's
// glides with their snaps.
template <typename F>
TL_LANES_INLINE void tl_hs1_glide_values(tl_hs1_glide_run<F>* r, tl_hs1_glide_slot<F>* slot,
                                         int32_t group, int32_t count) {
    tl_hs1_glide_unpack(slot->steps, &slot->values);
    // The lanes of a moving glide hold its value. One that stands still or
    // snaps may leave its lane elsewhere, but the targets stay for the whole
    // run, so it stays where it is and its steps are not read again.
    tl_lp1_glider_values(&r->glider, &r->lp, count, &slot->values);
    if (tl_lp1_glider_settled(&r->glider, &r->lp)) {
        r->end = group + 1;
    }
}

// An empty statement that may have changed any memory: values stored before
// it are read back after it, not carried over in registers.
TL_LANES_INLINE void tl_hs1_glide_forget_memory() {
    __asm__ volatile("" ::: "memory");
}

// One sample of the shelf with the coefficients and gains of its group.
template <typename F>
TL_LANES_INLINE void tl_hs1_glide_filter_sample(const tl_hs1_glide_slot<F>* now, int32_t j,
                                                tl_lp1_state* s, const float* in, float* out) {
    const float* gains = now->steps[tl_hs1_glide_step_at<F>(j)];
    const float x = in[j];
    const float y = tl_lp1_tick_with(now->coeffs.k_in[j], now->coeffs.k_state[j],
                                     now->coeffs.inv_cutoff[j], s, x);
    out[j] = (x * gains[tl_hs1_glide_dry]) + (y * gains[tl_hs1_glide_wet]);
}

// The pass that filters group g in the steady part of the pipeline, every
// stage present and every group whole: the common one. Its slots are those of
// g % 4 == K, fixed places. The glide steps go one per filtered sample and the
// other two stages between the samples, so that the processor's window, which
// holds only part of a pass, always sees filter and coefficient work side by
// side.
template <typename F, int32_t K>
TL_LANES_INLINE void tl_hs1_glide_full(tl_hs1_glide_run<F>* r, tl_lp1_state* s,
                                       tl_hs1_glides* glides, int32_t g) {
    constexpr int32_t lanes = tl_lanes<F>::count;
    constexpr int32_t mask = tl_hs1_glide_slots - 1;
    tl_hs1_glide_slot<F>* stepped = &r->ring[(K + tl_hs1_glide_lead) & mask];
    tl_hs1_glide_slot<F>* sines = &r->ring[(K + 2) & mask];
    tl_hs1_glide_slot<F>* coeffs = &r->ring[(K + 1) & mask];
    const tl_hs1_glide_slot<F>* now = &r->ring[K];
    const ptrdiff_t at = static_cast<ptrdiff_t>(g) * lanes;
    const float* in = r->in + at;
    float* out = r->out + at;
#pragma GCC unroll 8
    for (int32_t j = 0; j < lanes; ++j) {
        tl_hs1_glide_filter_sample(now, j, s, in, out);
        tl_hs1_glides_step(glides);
        tl_hs1_glide_keep(stepped->steps[tl_hs1_glide_step_at<F>(j)], glides->value);
        if (j == lanes / 4) {
            tl_lp1_glider_sines(&r->glider, &r->lp, &sines->values, &sines->sines);
        }
        if (j == (3 * lanes) / 4) {
            tl_lp1_glider_coeffs(&r->glider, &coeffs->values, &coeffs->sines, &coeffs->coeffs);
        }
    }
    // Stages read what earlier ones stored at fixed places. Left to itself,
    // the compiler would carry those vectors over in registers instead, run
    // out of them and spill them, or pick the filter's coefficients out lane
    // by lane; reading them back from memory is cheaper. So the compiler
    // forgets what memory holds before the first stage and after the pass.
    tl_hs1_glide_forget_memory();
    tl_hs1_glide_values(r, stepped, g + tl_hs1_glide_lead, lanes);
    tl_hs1_glide_forget_memory();
}

// True when pass g has every stage and every group whole.
template <typename F>
TL_LANES_INLINE bool tl_hs1_glide_is_full(const tl_hs1_glide_run<F>* r, int32_t g) {
    const int32_t first = g + tl_hs1_glide_lead;
    return g >= 0 && first < r->full_groups && first < r->end;
}

// Four full passes from a g with g % 4 == 0, or fewer when the glides end in
// one of them. Returns how many it ran.
template <typename F>
TL_LANES_INLINE int32_t tl_hs1_glide_full4(tl_hs1_glide_run<F>* r, tl_lp1_state* s,
                                           tl_hs1_glides* glides, int32_t g) {
    tl_hs1_glide_full<F, 0>(r, s, glides, g);
    if (!tl_hs1_glide_is_full(r, g + 1)) {
        return 1;
    }
    tl_hs1_glide_full<F, 1>(r, s, glides, g + 1);
    if (!tl_hs1_glide_is_full(r, g + 2)) {
        return 2;
    }
    tl_hs1_glide_full<F, 2>(r, s, glides, g + 2);
    if (!tl_hs1_glide_is_full(r, g + 3)) {
        return 3;
    }
    tl_hs1_glide_full<F, 3>(r, s, glides, g + 3);
    return 4;
}

// Any other pass: one that fills or drains the pipeline, has the partial group
// or is not aligned for tl_hs1_glide_full4. Each stage only for a group that
// exists.
template <typename F>
TL_LANES_INLINE void tl_hs1_glide_edge(tl_hs1_glide_run<F>* r, tl_lp1_state* s,
                                       tl_hs1_glides* glides, int32_t g) {
    constexpr int32_t lanes = tl_lanes<F>::count;
    const int32_t first = g + tl_hs1_glide_lead;
    if (first < r->end) {
        tl_hs1_glide_slot<F>* slot = tl_hs1_glide_slot_of(r, first);
        const int32_t count = tl_hs1_glide_samples_of(r, first);
        // The lanes past count repeat the last step.
        for (int32_t j = 0; j < lanes; ++j) {
            if (j < count) {
                tl_hs1_glides_step(glides);
            }
            tl_hs1_glide_keep(slot->steps[tl_hs1_glide_step_at<F>(j)], glides->value);
        }
        tl_hs1_glide_values(r, slot, first, count);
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
        const ptrdiff_t at = static_cast<ptrdiff_t>(g) * lanes;
        const int32_t count = tl_hs1_glide_samples_of(r, g);
        for (int32_t j = 0; j < count; ++j) {
            tl_hs1_glide_filter_sample(tl_hs1_glide_slot_of(r, g), j, s, r->in + at, r->out + at);
        }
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
    tl_lp1_glider_start(&r.glider, &r.lp);
    r.in = in;
    r.out = out;
    r.full_groups = count / lanes;
    r.tail = count % lanes;
    const int32_t groups = r.full_groups + (r.tail != 0 ? 1 : 0);
    r.end = groups;
    tl_lp1_state s = *lp_state;
    tl_hs1_glides glides = {
        .value = {r.lp.warp_cur, r.lp.cutoff_cur, dry_gain->current, wet_gain->current},
        .target = {r.glider.warp_target, r.lp.cutoff, dry_gain->target, wet_gain->target},
        .pole = {r.lp.smoother.pole, r.lp.smoother.pole, dry_gain->smoother.pole,
                 wet_gain->smoother.pole},
    };
    for (int32_t g = -tl_hs1_glide_lead; g < r.end;) {
        if ((g & (tl_hs1_glide_slots - 1)) == 0 && tl_hs1_glide_is_full(&r, g)) {
            g += tl_hs1_glide_full4(&r, &s, &glides, g);
        } else {
            tl_hs1_glide_edge(&r, &s, &glides, g);
            ++g;
        }
    }

    const int32_t done = r.end < groups ? r.end * lanes : count;
    tl_lp1_glider_finish(&tl_hs1_glide_slot_of(&r, r.end - 1)->coeffs, &r.lp, (done - 1) % lanes);
    *lp_coeffs = r.lp;
    *lp_state = s;
    // The gains stepped exactly once per sample processed.
    dry_gain->current = glides.value[tl_hs1_glide_dry];
    wet_gain->current = glides.value[tl_hs1_glide_wet];
    return done;
}
