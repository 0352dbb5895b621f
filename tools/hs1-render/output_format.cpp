// SPDX-License-Identifier: MIT
#include "output_format.h"

#include <ctype.h>

#include <filesystem>

#include <sndfile.h>

namespace {

// Picks the libsndfile format code and sample rate of an output file from its extension and the
// input's properties. chooseOutputFormat finds the container in a table, refuses empty audio where
// the container cannot hold it, then settles the rate of a lossy codec or lets chooseSamples find
// a sample format, and last checks the size against the 32-bit limit. The checks go through holds,
// which asks libsndfile at run time, so what is offered depends on the machine. Departures from
// the request are noted in the choice, refusals in the error text.
struct Extension {
    const char* extension;
    OutputContainer container;
};

// Lossless rows carry only the container, so a sample format must be or-ed in before libsndfile
// accepts the code; lossy rows already carry their codec. outputContainerFor hands out pointers
// into this table, which therefore has to last as long as the program.
constexpr Extension extensions[] = {
    {".wav", {"WAV", SF_FORMAT_WAV, false, true}},
    {".wave", {"WAV", SF_FORMAT_WAV, false, true}},
    {".rf64", {"RF64", SF_FORMAT_RF64, false, true}},
    {".w64", {"Wave64", SF_FORMAT_W64, false, true}},
    {".aif", {"AIFF", SF_FORMAT_AIFF, false, true}},
    {".aiff", {"AIFF", SF_FORMAT_AIFF, false, true}},
    {".caf", {"CAF", SF_FORMAT_CAF, false, true}},
    // The encoders of these write nothing at all for no audio.
    {".flac", {"FLAC", SF_FORMAT_FLAC, false, false}},
    {".ogg", {"Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, true, true}},
    {".oga", {"Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, true, true}},
    {".opus", {"Ogg Opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, true, false}},
    {".mp3", {"MP3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, true, false}},
};

// A RIFF or AIFF file counts its bytes in 32 bits; the rest of the limit
// leaves room for the header chunks.
constexpr double fileSizeLimit = 4294967295.0 - 65536.0;

// A lossy output's rate when its codec holds none at the input's: the one
// every codec here takes.
constexpr int resampledRate = 48000;

// libsndfile's format check passes Opus at any rate, and its encoder then
// refuses all but these.
bool opusTakesRate(int rate) {
    for (int taken : {8000, 12000, 16000, 24000, 48000}) {
        if (rate == taken) {
            return true;
        }
    }
    return false;
}

bool holds(int format, int channels, int rate) {
    if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS && !opusTakesRate(rate)) {
        return false;
    }
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    return sf_format_check(&info) != 0;
}

// Whether this machine's libsndfile writes the container at all: stereo
// at 48 kHz, in 16-bit samples where it takes a sample format.
bool written(const OutputContainer& container) {
    // A lossy code already has its subtype bits filled, and or-ing a PCM format into them would
    // yield a different code.
    return holds(container.lossy ? container.format : container.format | SF_FORMAT_PCM_16, 2,
                 48000);
}

// Tells plain integer and float samples from those of a codec. chooseSamples uses it to decide
// between decoding and refusing, clipsSamples to find the integer formats.
bool plainSamples(int sampleFormat) {
    switch (sampleFormat) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
            return true;
        default:
            return false;
    }
}

std::string sampleFormatName(int sampleFormat) {
    switch (sampleFormat) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return "8-bit PCM";
        case SF_FORMAT_PCM_16:
            return "16-bit PCM";
        case SF_FORMAT_PCM_24:
            return "24-bit PCM";
        case SF_FORMAT_PCM_32:
            return "32-bit PCM";
        case SF_FORMAT_FLOAT:
            return "32-bit float";
        case SF_FORMAT_DOUBLE:
            return "64-bit float";
        default:
            break;
    }
    // Other codecs get the name libsndfile itself has for them; the query needs no open file,
    // hence the null handle, and returns 0 on success.
    SF_FORMAT_INFO info{};
    info.format = sampleFormat;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name) {
        return info.name;
    }
    return "its sample format";
}

// Serves the size estimate alone. The default is exact for 32-bit PCM and float, and counts a
// codec not listed here as four bytes a sample.
double bytesPerSample(int sampleFormat) {
    switch (sampleFormat) {
        case SF_FORMAT_PCM_16:
            return 2;
        case SF_FORMAT_PCM_24:
            return 3;
        case SF_FORMAT_DOUBLE:
            return 8;
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
            return 1;
        default:
            return 4;
    }
}

// The input's samples where the container holds them. Samples of a codec
// the container lacks (Vorbis into WAV, u-law into FLAC) are decoded to the
// widest plain format it holds, which loses nothing more; plain samples it
// lacks are refused, as writing them narrower would.
bool chooseSamples(const OutputRequest& request, const OutputContainer& container, int& format,
                   OutputChoice& choice, std::string& error) {
    int sampleFormat =
        request.floatSamples ? SF_FORMAT_FLOAT : request.inputFormat & SF_FORMAT_SUBMASK;
    // Byte order is carried over only between files of the same container. Otherwise 0 leaves it
    // to the new container's default, since an order that one container allows may be invalid in
    // another.
    int byteOrder = (request.inputFormat & SF_FORMAT_TYPEMASK) == container.format
                        ? request.inputFormat & SF_FORMAT_ENDMASK
                        : 0;
    format = container.format | sampleFormat | byteOrder;
    if (holds(format, request.channels, request.rate)) {
        return true;
    }
    if (!plainSamples(sampleFormat)) {
        // Tried from widest to narrowest: u-law into FLAC fails on float, which FLAC lacks, and
        // settles on 24-bit PCM.
        for (int wider : {SF_FORMAT_FLOAT, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16}) {
            if (holds(container.format | wider, request.channels, request.rate)) {
                format = container.format | wider;
                choice.notes.push_back(std::string(container.name) + " files hold no " +
                                       sampleFormatName(sampleFormat) + " samples: " +
                                       request.path + " gets " + sampleFormatName(wider));
                return true;
            }
        }
    }
    // Reached by plain samples the container lacks and by codec samples for which no candidate
    // fits. The message names channels, sample format and rate together because holds does not
    // tell which of them failed.
    error = "cannot write " + request.path + ": " + container.name + " files hold no " +
            std::to_string(request.channels) + "-channel " + sampleFormatName(sampleFormat) +
            " audio at " + std::to_string(request.rate) + " Hz";
    if (sampleFormat == SF_FORMAT_FLOAT || sampleFormat == SF_FORMAT_DOUBLE) {
        error += " (choose a .wav, .aiff or .caf output for float samples)";
    }
    return false;
}

} // namespace

// "Mix.WAV" is looked up as ".wav". The result points into the static table, so callers must not
// free it.
const OutputContainer* outputContainerFor(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    for (const Extension& entry : extensions) {
        if (extension == entry.extension) {
            // An extension that is known but not writable on this machine gives null just like an
            // unknown one, so callers handle both the same way.
            return written(entry.container) ? &entry.container : nullptr;
        }
    }
    return nullptr;
}

std::string unknownExtensionError(const std::string& path) {
    std::string list;
    for (const Extension& entry : extensions) {
        // The same test as in outputContainerFor, so the list never offers an extension that the
        // lookup would then refuse.
        if (written(entry.container)) {
            list += (list.empty() ? "" : ", ") + std::string(entry.extension);
        }
    }
    return "cannot write " + path + ": its extension names no format; hs1-render writes " + list;
}

bool chooseOutputFormat(const OutputRequest& request, OutputChoice& choice, std::string& error) {
    // Drops the notes and values of an earlier call, as notes are only ever appended below.
    choice = OutputChoice{};
    const OutputContainer* container = outputContainerFor(request.path);
    if (!container) {
        error = unknownExtensionError(request.path);
        return false;
    }
    if (request.frames == 0 && !container->empty) {
        error = "cannot write " + request.path + ": the input holds no audio, and " +
                container->name + " files of no audio cannot be written here; choose a .wav, " +
                ".aiff, .caf or .ogg output";
        return false;
    }
    int format = container->format;
    choice.rate = request.rate;
    if (container->lossy) {
        // Resampling is chosen only if the codec takes this channel count at 48000 Hz; otherwise
        // the next branch refuses. Stereo at 44100 Hz into .opus fails the first test, passes the
        // second, and is written at 48000 Hz with a note.
        if (!holds(format, request.channels, request.rate) &&
            holds(format, request.channels, resampledRate)) {
            choice.rate = resampledRate;
            choice.notes.push_back(std::string(container->name) + " files hold no audio at " +
                                   std::to_string(request.rate) + " Hz: " + request.path +
                                   " is resampled to " + std::to_string(resampledRate) +
                                   " Hz (libsoxr, very high quality)");
        } else if (!holds(format, request.channels, request.rate)) {
            error = "cannot write " + request.path + ": " + container->name + " files hold no " +
                    std::to_string(request.channels) + "-channel audio at " +
                    std::to_string(request.rate) + " Hz";
            return false;
        }
    } else if (!chooseSamples(request, *container, format, choice, error)) {
        return false;
    }

    // Computed in double, so a very long input cannot overflow an integer. Stereo 24-bit audio at
    // 48000 Hz takes 288000 bytes a second and passes the limit after about 14913 seconds, a
    // little over four hours.
    double bytes = static_cast<double>(request.frames) * request.channels *
                   bytesPerSample(format & SF_FORMAT_SUBMASK);
    if (bytes > fileSizeLimit && container->format == SF_FORMAT_WAV) {
        // Swaps the container alone; the sample format and byte order chosen above stay.
        format = SF_FORMAT_RF64 | (format & (SF_FORMAT_SUBMASK | SF_FORMAT_ENDMASK));
        choice.notes.push_back(request.path + " would pass the 4 GiB a WAV file holds: written " +
                               "as RF64, the WAV with 64-bit sizes");
    } else if (bytes > fileSizeLimit && container->format == SF_FORMAT_AIFF) {
        error = "cannot write " + request.path + ": the audio passes the 4 GiB an AIFF file " +
                "holds; choose a .caf, .w64 or .rf64 output";
        return false;
    }
    // Set last: after a refusal the format is still 0 though the rate and notes may be filled, so
    // the choice is usable only when true is returned.
    choice.format = format;
    return true;
}

// u-law and A-law are not plain samples but have a limited range too, so they are tested first.
// Lossy codecs and float formats give false.
bool clipsSamples(int format) {
    int sampleFormat = format & SF_FORMAT_SUBMASK;
    if (sampleFormat == SF_FORMAT_ULAW || sampleFormat == SF_FORMAT_ALAW) {
        return true;
    }
    return plainSamples(sampleFormat) && sampleFormat != SF_FORMAT_FLOAT &&
           sampleFormat != SF_FORMAT_DOUBLE;
}
