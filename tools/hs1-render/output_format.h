// SPDX-License-Identifier: MIT
// The output file's format: the container its extension names, with the
// input's sample format where that container holds it, a codec for the
// lossy ones, and RF64 for a WAV that would outgrow 4 GiB.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct OutputContainer {
    const char* name; // as users call it: "WAV", "Ogg Opus"
    int format;       // libsndfile's container, with the codec for a lossy one
    bool lossy;       // takes --quality; has no sample format to choose
    bool empty;       // libsndfile writes a readable file of no frames
};

// The container `path`'s extension names (case does not matter), if this
// machine's libsndfile writes it; null otherwise.
const OutputContainer* outputContainerFor(const std::string& path);

// The refusal of an output whose extension names no format written here,
// with the extensions that do.
std::string unknownExtensionError(const std::string& path);

struct OutputRequest {
    std::string path;
    int inputFormat = 0; // libsndfile's format code of the input
    bool floatSamples = false;
    int channels = 0;
    int rate = 0;
    int64_t frames = 0;
};

struct OutputChoice {
    int format = 0;
    int rate = 0; // the file's: the input's, unless the format holds no audio at it
    std::vector<std::string> notes; // what was chosen other than asked, for stderr
};

// False, with `error` set, for an extension that names no container, or
// when the container cannot hold the audio: its sample format, channel
// count, rate or length.
bool chooseOutputFormat(const OutputRequest& request, OutputChoice& choice, std::string& error);

// Whether samples in `format` are integers, which libsndfile clips.
bool clipsSamples(int format);
