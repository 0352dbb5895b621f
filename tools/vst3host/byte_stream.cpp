#include "byte_stream.h"

#include <string.h>

#include <algorithm>

#include "vst3_abi.h"

const IBStreamVtbl ByteStream::vtbl = {
    .queryInterface = queryInterface,
    .addRef = addRef,
    .release = release,
    .read = read,
    .write = write,
    .seek = seek,
    .tell = tell,
};

// The stream lives on the host's stack or heap, not through its count, so
// addRef and release only answer.
ByteStream::ByteStream() : iface_{{&vtbl}, this} {}

tresult ByteStream::queryInterface(IBStream* stream, const TUID iid, void** obj) {
    if (uidEqual(iid, Steinberg_FUnknown_iid) || uidEqual(iid, Steinberg_IBStream_iid)) {
        *obj = stream;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult ByteStream::read(IBStream* stream, void* buffer, int32 numBytes, int32* numBytesRead) {
    ByteStream* me = self(stream);
    int64 size = static_cast<int64>(me->bytes_.size());
    int64 count =
        numBytes > 0 ? std::min<int64>(numBytes, std::max<int64>(size - me->position_, 0)) : 0;
    if (count > 0) {
        memcpy(buffer, me->bytes_.data() + me->position_, static_cast<size_t>(count));
        me->position_ += count;
    }
    if (numBytesRead) {
        *numBytesRead = static_cast<int32>(count);
    }
    return numBytes < 0 ? kInvalidArgument : kResultOk;
}

tresult ByteStream::write(IBStream* stream, void* buffer, int32 numBytes, int32* numBytesWritten) {
    ByteStream* me = self(stream);
    if (numBytes < 0) {
        return kInvalidArgument;
    }
    size_t end = static_cast<size_t>(me->position_) + static_cast<size_t>(numBytes);
    if (end > me->bytes_.size()) {
        me->bytes_.resize(end);
    }
    if (numBytes > 0) {
        memcpy(me->bytes_.data() + me->position_, buffer, static_cast<size_t>(numBytes));
    }
    me->position_ += numBytes;
    if (numBytesWritten) {
        *numBytesWritten = numBytes;
    }
    return kResultOk;
}

tresult ByteStream::seek(IBStream* stream, int64 pos, int32 mode, int64* result) {
    ByteStream* me = self(stream);
    int64 base = 0;
    switch (mode) {
        case kIBSeekSet:
            base = 0;
            break;
        case kIBSeekCur:
            base = me->position_;
            break;
        case kIBSeekEnd:
            base = static_cast<int64>(me->bytes_.size());
            break;
        default:
            return kInvalidArgument;
    }
    if (base + pos < 0) {
        return kInvalidArgument;
    }
    me->position_ = base + pos;
    if (result) {
        *result = me->position_;
    }
    return kResultOk;
}

tresult ByteStream::tell(IBStream* stream, int64* pos) {
    if (!pos) {
        return kInvalidArgument;
    }
    *pos = self(stream)->position_;
    return kResultOk;
}
