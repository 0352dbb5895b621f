// SPDX-License-Identifier: MIT
// The VST 3 preset file (.vstpreset) as hosts read it: a header ('VST3',
// format version 1, the processor's class id as 32 hex characters, the chunk
// list's offset), the data chunks, and the chunk list ('List', a count, then
// each chunk's id, offset and size). All integers little-endian.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// A preset file with one 'Comp' chunk: the component state that the class's
// setState takes. classWords are the class id's four 32-bit words.
std::vector<uint8_t> vst3PresetFile(const uint32_t classWords[4],
                                    const std::vector<uint8_t>& componentState);

// A vendor, plug-in or preset name as one part of a preset's path (hosts
// look in <vendor>/<plug-in name>/<label>.vstpreset): the characters a file
// name cannot hold on some platform (\ * ? / : < > |) become '_'.
std::string vst3PresetPathPart(const std::string& name);
