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
inline void tl_hs1_glide_filter(const tl_lp1_glide_group<F>* group, tl_lp1_state* s,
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
inline void tl_hs1_glide_full_pass(const tl_lp1_glider<F>* glider, tl_lp1_coeffs* lp,
                                   tl_hs1_glide_slot<F>* first, tl_hs1_glide_slot<F>* second,
                                   tl_hs1_glide_slot<F>* third, const tl_hs1_glide_slot<F>* now,
                                   tl_lp1_state* s, tl_hs1_smoothed_gain* dry,
                                   tl_hs1_smoothed_gain* wet, const float* in, float* out) {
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

// The samples of tl_hs1_tick from in to out while the lowpass glides, with the
// same bits, for up to count samples. Returns how many it processed: count,
// or fewer when the glides end before, at a group boundary past which the
// coefficients are constants (those left in lp_coeffs).
template <typename F>
inline int32_t tl_hs1_glide(tl_lp1_coeffs* lp_coeffs, tl_lp1_state* lp_state,
                            tl_hs1_smoothed_gain* dry_gain, tl_hs1_smoothed_gain* wet_gain,
                            const float* in, float* out, int32_t count) {
    constexpr int32_t lanes = tl_lanes<F>::count;
    constexpr int32_t mask = tl_hs1_glide_slots - 1;
    // Private copies, which no store to out can change: see dspProcess.
    tl_lp1_coeffs lp = *lp_coeffs;
    tl_lp1_state state = *lp_state;
    tl_hs1_smoothed_gain dry = *dry_gain;
    tl_hs1_smoothed_gain wet = *wet_gain;
    tl_lp1_glider<F> glider;
    tl_lp1_glider_start(&glider, &lp);
    // Each stage reads only what an earlier pass wrote for the same group.
    tl_hs1_glide_slot<F> ring[tl_hs1_glide_slots]; // NOLINT(cppcoreguidelines-pro-type-member-init)

    const int32_t full_groups = count / lanes;
    const int32_t tail = count % lanes;
    const int32_t groups = full_groups + (tail != 0 ? 1 : 0);
    int32_t end = groups; // becomes the group after which the glides are over
    for (int32_t g = -tl_hs1_glide_lead; g < end; ++g) {
        const int32_t first = g + tl_hs1_glide_lead;
        if (g >= 0 && first < full_groups && first < end) {
            tl_hs1_glide_full_pass(&glider, &lp, &ring[first & mask], &ring[(g + 2) & mask],
                                   &ring[(g + 1) & mask], &ring[g & mask], &state, &dry, &wet,
                                   in + (g * lanes), out + (g * lanes));
            if (tl_lp1_glider_settled(&glider, &lp)) {
                end = first + 1;
            }
            continue;
        }
        // The passes that fill and drain the pipeline, and the partial group.
        if (first < end) {
            const int32_t n = first < full_groups ? lanes : tail;
            tl_lp1_glider_values(&glider, &lp, n, &ring[first & mask].values);
            if (tl_lp1_glider_settled(&glider, &lp)) {
                end = first + 1;
            }
        }
        const int32_t second = g + 2;
        if (second >= 0 && second < end) {
            tl_hs1_glide_slot<F>* slot = &ring[second & mask];
            tl_lp1_glider_sines(&glider, &lp, &slot->values, &slot->sines);
        }
        const int32_t third = g + 1;
        if (third >= 0 && third < end) {
            tl_hs1_glide_slot<F>* slot = &ring[third & mask];
            tl_lp1_glider_coeffs(&glider, &slot->values, &slot->sines, &slot->coeffs);
        }
        if (g >= 0) {
            const int32_t n = g < full_groups ? lanes : tail;
            const int32_t at = g * lanes;
            tl_hs1_glide_filter(&ring[g & mask].coeffs, &state, &dry, &wet, in + at, out + at, n);
        }
    }

    const int32_t done = end < groups ? end * lanes : count;
    tl_lp1_glider_finish(&ring[(end - 1) & mask].coeffs, &lp, (done - 1) % lanes);
    *lp_coeffs = lp;
    *lp_state = state;
    dry_gain->current = dry.current;
    wet_gain->current = wet.current;
    return done;
}
