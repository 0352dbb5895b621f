// SPDX-License-Identifier: MIT
// hs1-vst3-presets DIR: writes the factory presets as VST 3 preset files into
// DIR/<vendor>/<plug-in name>/<label>.vstpreset, the layout of the folders
// where hosts look for them. Run at build time.
#include <stdint.h>
#include <stdio.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "factory_presets.h"
#include "ids.h"
#include "product_info.h"
#include "vst3_preset_file.h"

namespace {

// The processor's state for these values, as its getState writes it:
// Cutoff then Gain, float32, little-endian.
std::vector<uint8_t> componentState(const factoryPreset& preset) {
    std::vector<uint8_t> state;
    for (double value : {preset.cutoffHz, preset.gainDb}) {
        const auto bits = std::bit_cast<uint32_t>(static_cast<float>(value));
        for (int i = 0; i < 4; ++i) {
            state.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
    }
    return state;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) /
                                         vst3PresetPathPart(HS1_VENDOR) /
                                         vst3PresetPathPart(HS1_PLUGIN_NAME);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        fprintf(stderr, "cannot make %s: %s\n", folder.string().c_str(), error.message().c_str());
        return 1;
    }
    const uint32_t classWords[4] = {HS1_PLUGIN_CID_WORDS};
    for (const factoryPreset& preset : factoryPresets) {
        const std::vector<uint8_t> file = vst3PresetFile(classWords, componentState(preset));
        const std::filesystem::path path =
            folder / (vst3PresetPathPart(preset.label) + ".vstpreset");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()),
                  static_cast<std::streamsize>(file.size()));
        out.close();
        if (!out) {
            fprintf(stderr, "cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
