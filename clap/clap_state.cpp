// SPDX-License-Identifier: MIT
// The state: exactly the 8 bytes every format saves (params/state_layout.h),
// through streams that may move fewer bytes per call than asked.
#include "clap_plugin.h"
#include "state_layout.h"

namespace {

// [main thread] Loops until every byte is written; an error, or a write
// that moves nothing, fails the save.
bool stateSave(const clap_plugin_t* plugin, const clap_ostream_t* stream) {
    if (!stream) {
        return false;
    }
    float values[2];
    clapCurrentValues(clapInstanceOf(plugin), values);
    unsigned char blob[stateLayoutBytes];
    stateBlobEncode(values, blob);
    for (size_t done = 0; done < sizeof blob;) {
        const uint64_t left = sizeof blob - done;
        const int64_t wrote = stream->write(stream, blob + done, left);
        if (wrote <= 0 || static_cast<uint64_t>(wrote) > left) {
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Fills `blob` whole and finds the stream's end right after it. False for an
// error, a stream that ends early, or one with more behind the blob.
bool readBlob(const clap_istream_t* stream, unsigned char* blob, size_t size) {
    for (size_t done = 0; done < size;) {
        const uint64_t left = size - done;
        const int64_t got = stream->read(stream, blob + done, left);
        if (got <= 0 || static_cast<uint64_t>(got) > left) {
            return false;
        }
        done += static_cast<size_t>(got);
    }
    unsigned char beyond = 0;
    return stream->read(stream, &beyond, 1) == 0;
}

// [main thread], also while the audio thread processes. A refused state
// changes nothing; out-of-range values are clamped. The values glide in at
// the next block, as a host's parameter changes do.
bool stateLoad(const clap_plugin_t* plugin, const clap_istream_t* stream) {
    unsigned char blob[stateLayoutBytes];
    double values[2];
    if (!stream || !readBlob(stream, blob, sizeof blob) || !stateBlobValues(blob, values)) {
        return false;
    }
    clapPostValues(clapInstanceOf(plugin), values);
    return true;
}

} // namespace

const clap_plugin_state_t clapState = {
    .save = stateSave,
    .load = stateLoad,
};
