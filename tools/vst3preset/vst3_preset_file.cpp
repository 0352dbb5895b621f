// SPDX-License-Identifier: MIT
#include "vst3_preset_file.h"

#include <stdio.h>

#include <string_view>

namespace {

// Builds a VST 3 preset in memory and makes names usable as path parts. The file is a fixed
// header, the component state as the only chunk, and a list at the end that locates it. The header
// already holds the list's offset, so that is computed from the state's size before the state is
// appended.
constexpr int32_t formatVersion = 1;
constexpr size_t classIdLength = 32;
// 'VST3', the version, the class id, the chunk list's offset.
constexpr size_t headerSize = 4 + 4 + classIdLength + 8;

void appendBytes(std::vector<uint8_t>& file, const void* bytes, size_t size) {
    const auto* from = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        file.push_back(from[i]);
    }
}

// The array type admits only four-character literals; their terminating zero is not written.
void appendId(std::vector<uint8_t>& file, const char (&id)[5]) {
    appendBytes(file, id, 4);
}

// Shifting, not copying memory, gives the same bytes on any host: int32_t 1 becomes 01 00 00 00.
template <class Int> void appendLittleEndian(std::vector<uint8_t>& file, Int value) {
    auto bits = static_cast<uint64_t>(value);
    for (size_t i = 0; i < sizeof(Int); ++i) {
        file.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
}

} // namespace

std::vector<uint8_t> vst3PresetFile(const uint32_t classWords[4],
                                    const std::vector<uint8_t>& componentState) {
    std::vector<uint8_t> file;
    appendId(file, "VST3");
    appendLittleEndian(file, formatVersion);
    // The words in upper-case hex, the first one first, on every platform.
    char classId[classIdLength + 1];
    snprintf(classId, sizeof classId, "%08X%08X%08X%08X", static_cast<unsigned>(classWords[0]),
             static_cast<unsigned>(classWords[1]), static_cast<unsigned>(classWords[2]),
             static_cast<unsigned>(classWords[3]));
    appendBytes(file, classId, classIdLength);
    // The list directly follows the state: with 8 bytes of state, 48 + 8 = 56.
    const int64_t listOffset = static_cast<int64_t>(headerSize + componentState.size());
    appendLittleEndian(file, listOffset);

    appendBytes(file, componentState.data(), componentState.size());

    appendId(file, "List");
    // One entry follows: its id, its offset from the file's start, and its size.
    appendLittleEndian(file, int32_t{1});
    appendId(file, "Comp");
    appendLittleEndian(file, static_cast<int64_t>(headerSize));
    appendLittleEndian(file, static_cast<int64_t>(componentState.size()));
    return file;
}

// Replaces one character by one, so "A/B" becomes "A_B" and cannot open a subfolder.
std::string vst3PresetPathPart(const std::string& name) {
    constexpr std::string_view unsafe = "\\*?/:<>|";
    std::string part = name;
    for (char& c : part) {
        if (unsafe.find(c) != std::string_view::npos) {
            c = '_';
        }
    }
    return part;
}
