// SPDX-License-Identifier: MIT
#include "dsp_adapter.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "bit_match.h"
#include "tl_hs1.h"

namespace {

// The processor's sequence: init, parameter defaults, rate, reset.
struct Adapter {
    dspCoeffs coeffs{};
    dspState state{};

    // Index 0 is the cutoff in Hz and index 1 the gain in dB. The defaults give 1000 Hz at 0 dB,
    // the setting at which the filter hands its input back bit for bit.
    explicit Adapter(float cutoffHz = 1000.0f, float gainDb = 0.0f, float sampleRate = 48000.0f) {
        dspInit(&coeffs);
        dspSetParameter(&coeffs, 0, cutoffHz);
        dspSetParameter(&coeffs, 1, gainDb);
        dspSetSampleRate(&coeffs, sampleRate);
        // Reset has to come last: it starts the filter settled on the values set above. A
        // dspSetParameter call made after construction therefore begins a glide, which several
        // tests rely on.
        dspReset(&coeffs, &state);
    }

    // Runs a single channel, so each pointer array has one entry. Coefficients and state stay in
    // the struct, so consecutive calls continue one signal. The two pointers may be equal, and n
    // may be zero or negative.
    void process(const float* in, float* out, int32_t n) {
        float* inputs[] = {const_cast<float*>(in)};
        float* outputs[] = {out};
        dspProcess(&coeffs, &state, inputs, outputs, n);
    }

    std::vector<float> process(const std::vector<float>& in) {
        std::vector<float> out(in.size());
        process(in.data(), out.data(), static_cast<int32_t>(in.size()));
        return out;
    }
};

// Alternating signs put the signal at half the sample rate, far above the cutoff, so its size
// follows the shelf's high gain. Even indices are +1 and odd ones -1.
std::vector<float> alternatingOnes(size_t n) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = i % 2 == 0 ? 1.0f : -1.0f;
    }
    return x;
}

// Deterministic noise in [-1, 1).
std::vector<float> noise(size_t n) {
    std::vector<float> x(n);
    uint32_t r = 12345;
    for (float& v : x) {
        // The unsigned product wraps modulo 2^32 by definition, so the sequence is the same on
        // every platform.
        r = r * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly, and the factor is 2^-23, so no
        // step rounds. For example, 8388608 gives 0 and the largest value, 16777215, gives just
        // under 1.
        v = static_cast<float>(r >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
    return x;
}

TEST(DspAdapter, ImpulseAtPlus6dB) {
    Adapter dsp(1000.0f, 6.0f);
    std::vector<float> impulse(5, 0.0f);
    impulse[0] = 1.0f;
    std::vector<float> y = dsp.process(impulse);
    // The first output is about 1.911, close to the full +6 dB gain, because the filter starts
    // settled. The tail is negative and shrinks from about -0.154 to -0.088.
    const uint32_t expected[] = {0x3FF4A14D, 0xBE1DA995, 0xBE030566, 0xBDD9C35A, 0xBDB4F755};
    for (size_t i = 0; i < y.size(); ++i) {
        EXPECT_TRUE(HasBits(y[i], expected[i])) << "sample " << i;
    }
}

// +6 dB arriving while running: everything glides in from the first sample.
// The first sample goes through as a block of its own, which also checks that
// the glide carries over from one block to the next.
TEST(DspAdapter, GlideFromZeroToPlus6dB) {
    Adapter dsp;
    dspSetParameter(&dsp.coeffs, 1, 6.0f);
    std::vector<float> x = alternatingOnes(480);
    std::vector<float> y(x.size());

    dsp.process(x.data(), y.data(), 1);
    // One sample moves each value about 0.4 % of its way: the dry gain from 1 to about 1.0041, the
    // cutoff from 1000 to about 1001.7. The target is already about 1412.5, which is 1000 times
    // the square root of the new gain.
    EXPECT_TRUE(HasBits(dsp.coeffs.dry_gain.current, 0x3F80879E));
    EXPECT_TRUE(HasBits(dsp.coeffs.lp.cutoff_cur, 0x447A6E2A));
    EXPECT_TRUE(HasBits(dsp.coeffs.lp.cutoff, 0x44B09117));

    dsp.process(x.data() + 1, y.data() + 1, static_cast<int32_t>(x.size() - 1));
    // The signs follow the input, and the size climbs from about 1.004 at the first sample to 1.63
    // at index 239 and 1.86 at index 479.
    EXPECT_TRUE(HasBits(y[0], 0x3F807F49));
    EXPECT_TRUE(HasBits(y[1], 0xBF811D3A));
    EXPECT_TRUE(HasBits(y[239], 0xBFD08801));
    EXPECT_TRUE(HasBits(y[479], 0xBFEE27C9));
}

TEST(DspAdapter, ZeroDbPassesInputThrough) {
    Adapter dsp;
    std::vector<float> x = noise(1000);
    // These samples would expose filter memory leaking into the output: +0 must keep its sign and
    // value, and anything left over from 1e30 would swamp the -1e-30 right after it.
    x[10] = 0.0f;
    x[11] = 1e30f;
    x[12] = -1e-30f;
    std::vector<float> y = dsp.process(x);
    for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_TRUE(HasBits(y[i], bitsOf(x[i]))) << "sample " << i;
    }
}

TEST(DspAdapter, EmptyBlockAppliesPendingChangeOnly) {
    Adapter dsp;
    dspSetParameter(&dsp.coeffs, 0, 2000.0f);
    EXPECT_EQ(dsp.coeffs.changed, 1);
    const dspState stateBefore = dsp.state;
    const float cutoffCurBefore = dsp.coeffs.lp.cutoff_cur;

    // The first pass applies the pending change, the second runs with none pending. The -7 in out
    // is a marker that any written sample would replace.
    for (int32_t n : {0, -1}) {
        float in = 0.5f;
        float out = -7.0f;
        dsp.process(&in, &out, n);
        EXPECT_TRUE(HasBits(out, bitsOf(-7.0f)));
    }
    EXPECT_EQ(dsp.coeffs.changed, 0);
    // The expected value repeats the fast square root because that function returns slightly more
    // than 1 for 1, so the target is about 2000.01 and a plain 2000 would not match.
    EXPECT_TRUE(HasBits(dsp.coeffs.lp.cutoff, bitsOf(2000.0f * tl_fast_sqrt(1.0f))));
    EXPECT_TRUE(HasBits(dsp.coeffs.lp.warp_freq, bitsOf(2000.0f)));
    // The target moves with the block update, but the current cutoff advances only with samples,
    // and none were processed.
    EXPECT_TRUE(HasBits(dsp.coeffs.lp.cutoff_cur, bitsOf(cutoffCurBefore)));
    EXPECT_EQ(std::memcmp(&stateBefore, &dsp.state, sizeof stateBefore), 0);
}

TEST(DspAdapter, InPlaceMatchesSeparateBuffers) {
    Adapter separate(500.0f, -12.0f);
    Adapter inPlace(500.0f, -12.0f);
    // The new cutoff is set after construction, so the comparison covers gliding samples too. With
    // a shared buffer, code that read an input after writing its output would give different
    // results.
    dspSetParameter(&separate.coeffs, 0, 4000.0f);
    dspSetParameter(&inPlace.coeffs, 0, 4000.0f);
    std::vector<float> x = noise(2048);

    std::vector<float> y = separate.process(x);
    std::vector<float> buffer = x;
    inPlace.process(buffer.data(), buffer.data(), static_cast<int32_t>(buffer.size()));
    EXPECT_EQ(std::memcmp(y.data(), buffer.data(), y.size() * sizeof(float)), 0);
}

TEST(DspAdapter, UnknownParameterIndexChangesNothing) {
    Adapter dsp(1234.0f, 3.0f);
    dspSetParameter(&dsp.coeffs, 1, 4.0f); // leave a change pending
    unsigned char before[sizeof dsp.coeffs];
    std::memcpy(before, &dsp.coeffs, sizeof before);
    // 2 is the first index past the known ones. 2^32 would turn into 0, the cutoff, if the index
    // were cut to 32 bits. The value 100 differs from both settings, so a wrong match would show.
    for (uint64_t index : {uint64_t{2}, uint64_t{3}, uint64_t{1} << 32, ~uint64_t{0}}) {
        dspSetParameter(&dsp.coeffs, index, 100.0f);
    }
    EXPECT_EQ(std::memcmp(before, &dsp.coeffs, sizeof before), 0);
}

// Members in the order of the flattened record table, each in its own 4-byte
// slot; the state record follows separately.
TEST(DspAdapter, RecordLayout) {
    dspCoeffs c{};
    // The position in this list sets the expected offset, four bytes per entry: lp.cutoff_cur is
    // entry 6, counted from 0, at offset 24, and changed is entry 36 at 144. Moving a record
    // member means moving it here as well.
    const void* coeffMembers[] = {
        &c.lp.smoother.rate_over_2pi,
        &c.lp.smoother.pole,
        &c.lp.smoother.thr_sq,
        &c.lp.smoother.cutoff,
        &c.lp.smoother.thr,
        &c.lp.smoother.change_mask,
        &c.lp.cutoff_cur,
        &c.lp.warp_cur,
        &c.lp.pi_over_fs,
        &c.lp.tan_warp,
        &c.lp.k_in,
        &c.lp.k_state,
        &c.lp.inv_cutoff,
        &c.lp.cutoff,
        &c.lp.warp_mix,
        &c.lp.warp_freq,
        &c.dry_gain.smoother.rate_over_2pi,
        &c.dry_gain.smoother.pole,
        &c.dry_gain.smoother.thr_sq,
        &c.dry_gain.smoother.cutoff,
        &c.dry_gain.smoother.thr,
        &c.dry_gain.smoother.change_mask,
        &c.dry_gain.current,
        &c.dry_gain.target,
        &c.lp_gain.smoother.rate_over_2pi,
        &c.lp_gain.smoother.pole,
        &c.lp_gain.smoother.thr_sq,
        &c.lp_gain.smoother.cutoff,
        &c.lp_gain.smoother.thr,
        &c.lp_gain.smoother.change_mask,
        &c.lp_gain.current,
        &c.lp_gain.target,
        &c.cutoff,
        &c.warp_mix,
        &c.warp_freq,
        &c.high_gain,
        &c.changed,
    };
    const auto* base = reinterpret_cast<const unsigned char*>(&c);
    for (size_t i = 0; i < std::size(coeffMembers); ++i) {
        EXPECT_EQ(static_cast<const unsigned char*>(coeffMembers[i]) - base,
                  static_cast<ptrdiff_t>(4 * i))
            << "member " << i + 1;
    }
    // The flag fills one byte of its slot, while the mask takes all four.
    static_assert(sizeof(c.changed) == 1 && sizeof(c.lp.smoother.change_mask) == 4);

    dspState s{};
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&s.lp.y_prev), reinterpret_cast<unsigned char*>(&s));
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&s.lp.v_prev) - reinterpret_cast<unsigned char*>(&s),
              4);
}

// dspProcess runs its loop on copies of the records. Against the shelf driven
// one call at a time, over blocks of many sizes with changes in between, the
// outputs and the records must end up identical to the bit.
TEST(DspAdapter, MatchesShelfTickedSampleBySample) {
    struct Block {
        int32_t length;
        uint64_t index; // parameter set before the block; 2 sets none
        float value;
    };
    // The lengths add up to 8059 and must stay within the 8192 noise samples below. The empty
    // block still carries a gain change, which has to take effect in the block after it.
    const Block blocks[] = {
        {1, 1, 6.0f},        {7, 2, 0.0f},    {32, 0, 3000.0f}, {0, 1, -9.0f},
        {256, 2, 0.0f},      {100, 0, 20.0f}, {1500, 2, 0.0f},  {3, 1, 20.0f},
        {4096, 0, 20000.0f}, {64, 1, -20.0f}, {2000, 2, 0.0f},
    };

    Adapter dsp(1000.0f, 0.0f, 44100.0f);
    // The reference starts as a copy of the adapter's records, so any later difference comes from
    // processing.
    tl_hs1_coeffs refCoeffs = dsp.coeffs;
    tl_hs1_state refState = dsp.state;

    std::vector<float> x = noise(8192);
    size_t pos = 0;
    for (const Block& b : blocks) {
        dspSetParameter(&dsp.coeffs, b.index, b.value);
        if (b.index == 0) {
            tl_hs1_set_cutoff(&refCoeffs, b.value);
        } else if (b.index == 1) {
            // The same fast conversion is needed here, since an exact dB formula would give other
            // bits.
            tl_hs1_set_high_gain(&refCoeffs, tl_fast_db_to_gain(b.value));
        }

        std::vector<float> out(static_cast<size_t>(b.length));
        dsp.process(x.data() + pos, out.data(), b.length);
        // Runs once per block before the ticks, even for the empty block, so that pending changes
        // reach both sides at the same point.
        tl_hs1_block_update(&refCoeffs);
        for (size_t i = 0; i < out.size(); ++i) {
            float expected = tl_hs1_tick(&refCoeffs, &refState, x[pos + i]);
            ASSERT_TRUE(HasBits(out[i], bitsOf(expected))) << "sample " << pos + i;
        }
        pos += out.size();
        ASSERT_EQ(std::memcmp(&refCoeffs, &dsp.coeffs, sizeof refCoeffs), 0) << "after " << pos;
        ASSERT_EQ(std::memcmp(&refState, &dsp.state, sizeof refState), 0) << "after " << pos;
    }
}

// One non-finite sample anywhere in a block, settled or gliding: the block's
// output before it keeps its bits, and the next block is exactly what a
// filter started from silence makes of it.
TEST(DspAdapter, NonFiniteSampleSilencesTheMemoryOnlyUntilTheNextBlock) {
    constexpr int32_t blockSize = 64;
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    const std::vector<float> x = noise(blockSize);
    for (float value : bad) {
        for (float gainDb : {0.0f, 6.0f, -20.0f}) {
            for (bool gliding : {false, true}) {
                // First, middle and last position. At 0 there is no earlier output to compare, and
                // at 63 no later sample follows within the block.
                for (int32_t at : {0, 17, blockSize - 1}) {
                    SCOPED_TRACE(testing::Message() << "value " << value << ", " << gainDb
                                                    << " dB, gliding " << gliding << ", at " << at);
                    Adapter dsp(1000.0f, gainDb);
                    // The twin gets the same settings and the unspoiled noise, which gives the
                    // expected output up to the bad sample.
                    Adapter clean(1000.0f, gainDb);
                    if (gliding) {
                        dspSetParameter(&dsp.coeffs, 0, 3000.0f);
                        dspSetParameter(&clean.coeffs, 0, 3000.0f);
                    }
                    std::vector<float> first = x;
                    first[static_cast<size_t>(at)] = value;
                    const std::vector<float> y = dsp.process(first);
                    const std::vector<float> expected = clean.process(x);
                    for (int32_t i = 0; i < at; ++i) {
                        ASSERT_TRUE(HasBits(y[static_cast<size_t>(i)],
                                            bitsOf(expected[static_cast<size_t>(i)])));
                    }
                    EXPECT_TRUE(tl_lp1_state_finite(&dsp.state.lp));

                    // From silence, with the coefficients where this block left them.
                    Adapter fresh = dsp;
                    // Only the memory is cleared. The copied coefficients may still be gliding, so
                    // both filters go on from the same point of the glide.
                    tl_lp1_clear(&fresh.state.lp);
                    const std::vector<float> next = dsp.process(x);
                    const std::vector<float> fromSilence = fresh.process(x);
                    for (size_t i = 0; i < next.size(); ++i) {
                        ASSERT_TRUE(HasBits(next[i], bitsOf(fromSilence[i]))) << "sample " << i;
                    }
                }
            }
        }
    }
}

TEST(DspAdapter, MemoryCountsAsFiniteUpToTheLargestFloat) {
    // The largest finite values pass the check; one step further does not.
    tl_lp1_state s{std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    EXPECT_TRUE(tl_lp1_state_finite(&s));
    // The other member is still finite here and in the NaN case below, so one bad member must be
    // enough to fail the check.
    s.v_prev = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(tl_lp1_state_finite(&s));
    s = {std::numeric_limits<float>::quiet_NaN(), 0.0f};
    EXPECT_FALSE(tl_lp1_state_finite(&s));
}

} // namespace
