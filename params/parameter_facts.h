// SPDX-License-Identifier: MIT
// The two parameters as every plug-in format states them, written once: the
// mapping tables below them, the VST 3 parameter tables and the LV2 Turtle
// (cmake/product.cmake reads the plain lines here) all take these. Position 0
// is Cutoff, position 1 is Gain, everywhere. The glide every change takes is
// the filter's own (dsp/tl_smoother.h: a 5 ms time constant).
#pragma once

// Symbols name the values in saved LV2 sessions and presets, ids in VST 3 and
// CLAP projects and automation: they never change.
#define HS1_CUTOFF_ID 0x6A566FCDu
#define HS1_CUTOFF_NAME "Cutoff"
#define HS1_CUTOFF_SYMBOL "cutoff"
#define HS1_CUTOFF_UNIT "Hz"
#define HS1_CUTOFF_MIN 20.0
#define HS1_CUTOFF_MAX 20000.0
#define HS1_CUTOFF_DEFAULT 1000.0
#define HS1_CUTOFF_LOGARITHMIC 1

#define HS1_GAIN_ID 0x686AF6FFu
#define HS1_GAIN_NAME "Gain"
#define HS1_GAIN_SYMBOL "gain"
#define HS1_GAIN_UNIT "dB"
#define HS1_GAIN_MIN (-20.0)
#define HS1_GAIN_MAX 20.0
#define HS1_GAIN_DEFAULT 0.0
#define HS1_GAIN_LOGARITHMIC 0
