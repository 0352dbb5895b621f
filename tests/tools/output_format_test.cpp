// SPDX-License-Identifier: MIT
// The output format a render gets, from the output's name and the input's
// format and length alone: nothing is rendered, so that the 4 GiB limit of
// WAV and AIFF can be checked without writing gigabytes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <sndfile.h>

#include "output_format.h"

namespace {

// Stereo 16-bit frames of one WAV data chunk of `bytes` bytes.
constexpr int64_t stereo16Frames(double bytes) {
    // Two channels of two bytes make four bytes a frame, so 4 GiB is 1073741824 frames. A
    // remainder of less than one frame is dropped.
    return static_cast<int64_t>(bytes / 4);
}
constexpr double fourGiB = 4294967296.0;

// One request and its expected outcome. The input is a libsndfile format code, and floatSamples
// asks for float output samples whatever the input holds.
struct ChoiceCase {
    const char* name;
    const char* output;
    int input;
    bool floatSamples;
    int64_t frames;
    int expected;      // 0: refused
    const char* words; // a part of the note or the error; "" for neither
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputFormat : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(OutputFormat, FollowsTheExtensionAndKeepsTheInputsSamples) {
    const ChoiceCase& c = GetParam();
    // Every case has 2 channels at 48000 frames a second; the cases vary the name, the input
    // format, the float request and the length.
    OutputRequest request{c.output, c.input, c.floatSamples, 2, 48000, c.frames};
    OutputChoice choice;
    std::string error;
    bool chosen = chooseOutputFormat(request, choice, error);
    // Joined into one text so that the expected words may stand in any note, and so that an empty
    // text means there was no note.
    std::string notes;
    for (const std::string& note : choice.notes) {
        notes += note + "\n";
    }
    // A refusal is checked by its error alone; the choice is not looked at.
    if (c.expected == 0) {
        EXPECT_FALSE(chosen);
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(chosen) << error;
    // Shown in hex because the code combines separate fields for container, sample format and byte
    // order.
    EXPECT_EQ(choice.format, c.expected) << std::hex << choice.format;
    if (*c.words) {
        EXPECT_NE(notes.find(c.words), std::string::npos) << notes;
    } else {
        // Cases without words demand silence: an unexpected note fails them even if the format is
        // right.
        EXPECT_EQ(notes, "");
    }
}

constexpr int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
// In frames: 2880000, or about 11.5 MB as 16-bit stereo, far from the size limit, so cases using
// it test the format alone.
constexpr int minute = 48000 * 60;

// The size cases sit close to 4 GiB on both sides. 70000 bytes below it WAV stays WAV, and at the
// limit it becomes RF64. Float frames take eight bytes, so half the 16-bit count plus one is
// 536870913 frames, just 8 bytes over. AIFF of that size is refused with other extensions
// suggested, and W64 takes 12 GiB without a note.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFormat,
    ::testing::Values(
        ChoiceCase{"WavStaysWav", "o.wav", wav16, false, minute, wav16, ""},
        ChoiceCase{"CaseOfTheExtensionDoesNotMatter", "o.FLAC", wav16, false, minute,
                   SF_FORMAT_FLAC | SF_FORMAT_PCM_16, ""},
        ChoiceCase{"LittleEndianAiffKeepsItsByteOrder", "o.aif",
                   SF_FORMAT_AIFF | SF_FORMAT_PCM_24 | SF_ENDIAN_LITTLE, false, minute,
                   SF_FORMAT_AIFF | SF_FORMAT_PCM_24 | SF_ENDIAN_LITTLE, ""},
        ChoiceCase{"CafTakesFloat", "o.caf", SF_FORMAT_WAV | SF_FORMAT_FLOAT, false, minute,
                   SF_FORMAT_CAF | SF_FORMAT_FLOAT, ""},
        ChoiceCase{"LossyTakesItsCodec", "o.opus", wav16, false, minute,
                   SF_FORMAT_OGG | SF_FORMAT_OPUS, ""},
        ChoiceCase{"Mp3", "o.mp3", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, false, minute,
                   SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, ""},
        ChoiceCase{"DecodedVorbisIntoWavIsFloat", "o.wav", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false,
                   minute, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "gets 32-bit float"},
        ChoiceCase{"DecodedMp3IntoFlacIs24Bit", "o.flac", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
                   false, minute, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "gets 24-bit PCM"},
        ChoiceCase{"FloatIntoFlacIsRefused", "o.flac", SF_FORMAT_WAV | SF_FORMAT_FLOAT, false,
                   minute, 0, "hold no 2-channel 32-bit float audio"},
        ChoiceCase{"UnknownExtensionListsTheKnownOnes", "o.xyz", wav16, false, minute, 0,
                   "writes .wav, .wave, .rf64, .w64, .aif, .aiff, .caf, .flac, .ogg, .oga, .opus, "
                   ".mp3"},
        ChoiceCase{"NoExtension", "output", wav16, false, minute, 0, "names no format"},
        ChoiceCase{"WavJustBelow4GiB", "o.wav", wav16, false, stereo16Frames(fourGiB - 70000),
                   wav16, ""},
        ChoiceCase{"WavBeyond4GiBBecomesRf64", "o.wav", wav16, false, stereo16Frames(fourGiB),
                   SF_FORMAT_RF64 | SF_FORMAT_PCM_16, "written as RF64"},
        ChoiceCase{"FloatWavBeyond4GiBBecomesRf64", "o.wav", wav16, true,
                   stereo16Frames(fourGiB) / 2 + 1, SF_FORMAT_RF64 | SF_FORMAT_FLOAT,
                   "written as RF64"},
        ChoiceCase{"AiffBeyond4GiBIsRefused", "o.aiff", wav16, false, stereo16Frames(fourGiB), 0,
                   "choose a .caf, .w64 or .rf64 output"},
        ChoiceCase{"Wave64HoldsMore", "o.w64", wav16, false, stereo16Frames(3 * fourGiB),
                   SF_FORMAT_W64 | SF_FORMAT_PCM_16, ""}),
    [](const ::testing::TestParamInfo<ChoiceCase>& test) { return std::string(test.param.name); });

} // namespace
