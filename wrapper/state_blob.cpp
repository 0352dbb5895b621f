// SPDX-License-Identifier: MIT
#include "state_blob.h"

namespace {

// The stream's read takes an int32 byte count.
constexpr int64 maxReadPiece = 0x7FFFFFFF;

} // namespace

// With a narrower size_t the cast in stateRead's malloc could cut a large length down, and the
// reads would run past the buffer.
static_assert(sizeof(size_t) >= sizeof(int64), "a told length must fit an allocation size");

bool stateRead(IBStream* stream, void** data, int64* length) {
    *data = nullptr;
    int64 size = 0;
    if (stream->vtbl->seek(stream, 0, kIBSeekEnd, nullptr) != kResultOk) {
        return false;
    }
    if (stream->vtbl->tell(stream, &size) != kResultOk) {
        return false;
    }
    if (stream->vtbl->seek(stream, 0, kIBSeekSet, nullptr) != kResultOk) {
        return false;
    }
    // An empty stream is a successful read without a buffer; stateLoad then refuses it by its
    // length.
    if (size <= 0) {
        *length = size;
        return true;
    }
    unsigned char* buffer = static_cast<unsigned char*>(malloc(static_cast<size_t>(size)));
    if (!buffer) {
        return false;
    }
    // A short read is a failure, not a reason to read again.
    for (int64 offset = 0; offset < size;) {
        int64 remaining = size - offset;
        // A length of 0x80000000 takes two reads, of 0x7FFFFFFF bytes and of 1.
        int32 piece = static_cast<int32>(remaining < maxReadPiece ? remaining : maxReadPiece);
        int32 got = 0;
        stream->vtbl->read(stream, buffer + offset, piece, &got);
        // The read's result code is not looked at: got starts at 0, so a read that leaves it alone
        // counts as short.
        if (got != piece) {
            free(buffer);
            return false;
        }
        offset += got;
    }
    *data = buffer;
    *length = size;
    return true;
}

bool stateWrite(IBStream* stream, void* blob) {
    int32 written = 0;
    stream->vtbl->write(stream, blob, stateBlobSize, &written);
    return written == stateBlobSize;
}

bool stateLoad(IBStream* stream, stateLengthRule rule, double values[2]) {
    void* blob = nullptr;
    int64 length = 0;
    if (!stateRead(stream, &blob, &length)) {
        return false;
    }
    bool lengthOk =
        rule == stateLengthRule::exact ? length == stateBlobSize : length >= stateBlobSize;
    // The length test must come first: it keeps stateBlobValues from a null blob or one shorter
    // than 8 bytes.
    bool valid = lengthOk && stateBlobValues(blob, values);
    free(blob);
    return valid;
}
