// SPDX-License-Identifier: MIT
#include "tl_hs1.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "bit_match.h"
#include "tl_fast.h"

namespace {

// Checks a high shelf filter against exact bit patterns, its frequency response and its block
// timing. The fixture sets the parameters, then prepares, which settles the smoothed values; a
// block update then opens a block and samples are ticked through it. The impulse response gathered
// that way feeds both the bit check and a discrete Fourier sum. The shelf mixes the input with a
// lowpass of it: the two gains add up to one, so low frequencies pass unchanged, while at high
// ones, where the lowpass fades, only the input's gain of about 1.995 is left.
constexpr float sampleRate = 48000.0f;

// 48000 Hz, 1000 Hz, +6 dB, prepared and cleared.
struct SixDbShelf {
    tl_hs1_coeffs coeffs{};
    tl_hs1_state state{};

    SixDbShelf() {
        tl_hs1_init(&coeffs);
        tl_hs1_set_cutoff(&coeffs, 1000.0f);
        tl_hs1_set_high_gain(&coeffs, tl_fast_db_to_gain(6.0f));
        tl_hs1_set_rate(&coeffs, sampleRate);
        // Comes after the setters and the rate, because it takes them over, puts the current
        // values on their targets and clears the change flag. The tests therefore start with no
        // glide running.
        tl_hs1_prepare(&coeffs);
        tl_hs1_clear(&state);
    }

    // Treats the whole length as one block, hence the single block update. The state is not
    // cleared here, so only the first call on a fresh fixture gives a true impulse response.
    std::vector<float> impulseResponse(size_t length) {
        std::vector<float> h(length);
        tl_hs1_block_update(&coeffs);
        for (size_t i = 0; i < length; ++i) {
            h[i] = tl_hs1_tick(&coeffs, &state, i == 0 ? 1.0f : 0.0f);
        }
        return h;
    }
};

TEST(HighShelf, CoefficientsAt48kHz1kHzPlus6dB) {
    SixDbShelf shelf;
    const tl_hs1_coeffs& c = shelf.coeffs;
    // The lowpass cutoff is the shelf frequency times this root, 1000 * 1.4125 = 1412.5 Hz, while
    // the prewarp frequency stays at 1000 Hz.
    EXPECT_TRUE(HasBits(tl_fast_sqrt(c.high_gain), 0x3FB4CDEA));
    EXPECT_TRUE(HasBits(c.lp.cutoff, 0x44B09117));
    EXPECT_TRUE(HasBits(c.lp.cutoff_cur, 0x44B09117));
    EXPECT_TRUE(HasBits(c.lp.warp_freq, bitsOf(1000.0f)));
    EXPECT_TRUE(HasBits(c.lp.warp_cur, bitsOf(1000.0f)));
    EXPECT_TRUE(HasBits(c.lp.tan_warp, 0x3D85CCEC));
    EXPECT_TRUE(HasBits(c.lp.k_in, 0x44A1A621));
    EXPECT_TRUE(HasBits(c.lp.k_state, 0x3DAD0797));
    EXPECT_TRUE(HasBits(c.lp.inv_cutoff, 0x3A399578));
    EXPECT_TRUE(HasBits(c.dry_gain.target, 0x3FFF64C0));
    EXPECT_TRUE(HasBits(c.dry_gain.current, 0x3FFF64C0));
    EXPECT_TRUE(HasBits(c.lp_gain.target, 0xBF7EC980));
    EXPECT_TRUE(HasBits(c.lp_gain.current, 0xBF7EC980));
    EXPECT_EQ(c.changed, 0);
}

TEST(HighShelf, ImpulseResponseAt48kHz1kHzPlus6dB) {
    SixDbShelf shelf;
    const uint32_t expected[] = {0x3FF4A14D, 0xBE1DA995, 0xBE030566, 0xBDD9C35A, 0xBDB4F755};
    std::vector<float> h = shelf.impulseResponse(std::size(expected));
    for (size_t i = 0; i < h.size(); ++i) {
        EXPECT_TRUE(HasBits(h[i], expected[i])) << "sample " << i;
    }
}

// Evaluates the Fourier sum at one freely chosen frequency: at 0 Hz it is the plain sum of h, at
// 24000 Hz the samples alternate in sign. An all-zero response would give minus infinity.
double magnitudeDb(const std::vector<float>& h, double hz) {
    const double pi = 3.14159265358979323846;
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n) {
        double phase = -2.0 * pi * hz * static_cast<double>(n) / sampleRate;
        sum += static_cast<double>(h[n]) * std::polar(1.0, phase);
    }
    return 20.0 * std::log10(std::abs(sum));
}

// The figures are rounded decimals, so each is checked to half a unit of its
// last digit. The impulse response has decayed far below single precision
// after a few hundred samples; 8192 samples make the DFT exact to that level.
TEST(HighShelf, MagnitudeResponsePlus6dB) {
    SixDbShelf shelf;
    std::vector<float> h = shelf.impulseResponse(8192);
    struct Case {
        double hz, db, tolerance;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.00005},      {20.0, 0.0026, 0.00005},    {1000.0, 3.009, 0.0005},
        {20000.0, 5.998, 0.0005}, {24000.0, 6.0000, 0.00005},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(magnitudeDb(h, c.hz), c.db, c.tolerance) << c.hz << " Hz";
    }
}

TEST(HighShelf, ZeroDbPassesInputThrough) {
    tl_hs1_coeffs c{};
    tl_hs1_state s{};
    // No gain is set after this, so the test relies on the init default being 0 dB.
    tl_hs1_init(&c);
    tl_hs1_set_rate(&c, sampleRate);
    tl_hs1_prepare(&c);
    tl_hs1_clear(&s);
    tl_hs1_block_update(&c);
    const float input[] = {1.0f, -1.0f, 0.3f, 1e-3f, -12345.678f, 0.0f, 7.0f, -2e-30f};
    for (float x : input) {
        EXPECT_TRUE(HasBits(tl_hs1_tick(&c, &s, x), bitsOf(x))) << x;
    }
}

// A setter between ticks must not reach the remaining ticks of the block, and
// an equal value must not raise the change flag.
TEST(HighShelf, SettersTakeEffectAtTheNextBlock) {
    SixDbShelf shelf;
    tl_hs1_coeffs& c = shelf.coeffs;
    tl_hs1_set_cutoff(&c, 1000.0f);
    tl_hs1_set_high_gain(&c, tl_fast_db_to_gain(6.0f));
    EXPECT_EQ(c.changed, 0);

    tl_hs1_block_update(&c);
    tl_hs1_set_cutoff(&c, 2000.0f);
    EXPECT_EQ(c.changed, 1);
    const float lpCutoff = c.lp.cutoff;
    const float dryTarget = c.dry_gain.target;
    tl_hs1_tick(&c, &shelf.state, 1.0f);
    EXPECT_TRUE(HasBits(c.lp.cutoff, bitsOf(lpCutoff)));
    EXPECT_TRUE(HasBits(c.lp.cutoff_cur, bitsOf(lpCutoff)));
    EXPECT_TRUE(HasBits(c.dry_gain.current, bitsOf(dryTarget)));

    tl_hs1_block_update(&c);
    EXPECT_EQ(c.changed, 0);
    // Both are targets, taken over as soon as the block opens: 2000 * 1.4125 gives a lowpass
    // cutoff of about 2825 Hz.
    EXPECT_TRUE(HasBits(c.lp.warp_freq, bitsOf(2000.0f)));
    EXPECT_TRUE(HasBits(c.lp.cutoff, bitsOf(2000.0f * tl_fast_sqrt(c.high_gain))));
}

} // namespace
