// SPDX-License-Identifier: MIT
// The factory presets, written once: the VST 3 preset files (written by
// tools/vst3preset at build time) and the LV2 presets both come from this
// list. Each line is a label, then Cutoff in Hz and Gain in dB, plain values
// inside the parameters' ranges. Labels name the preset files, so they hold
// none of \ * ? / : < > |. CMake reads the HS1_PRESET lines as they stand;
// C++ takes the list as factoryPresets.
#pragma once

#define HS1_FACTORY_PRESETS(HS1_PRESET)                                                            \
    HS1_PRESET("Gentle air", 10000.0, 3.0)                                                         \
    HS1_PRESET("Presence lift", 3000.0, 4.0)                                                       \
    HS1_PRESET("De-harsh", 4000.0, -3.0)                                                           \
    HS1_PRESET("Darken", 1500.0, -6.0)                                                             \
    HS1_PRESET("Brighten", 6000.0, 6.0)

struct factoryPreset {
    const char* label;
    double cutoffHz;
    double gainDb;
};

#define HS1_PRESET_ENTRY(label, cutoff, gain) factoryPreset{label, cutoff, gain},
inline constexpr factoryPreset factoryPresets[] = {HS1_FACTORY_PRESETS(HS1_PRESET_ENTRY)};
#undef HS1_PRESET_ENTRY
