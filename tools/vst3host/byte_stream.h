// A host-side IBStream over bytes in memory: where the processor's getState
// writes and the controller's setComponentState reads.
#pragma once

#include <vector>

#include "vst3_abi.h"

class ByteStream {
  public:
    ByteStream();
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    IBStream* iface() { return &iface_; }
    const std::vector<char>& bytes() const { return bytes_; }
    void rewind() { position_ = 0; }

  private:
    struct Iface : IBStream {
        ByteStream* owner;
    };
    static ByteStream* self(IBStream* stream) { return static_cast<Iface*>(stream)->owner; }

    static tresult queryInterface(IBStream* stream, const TUID iid, void** obj);
    static uint32 addRef(IBStream*) { return 1; }
    static uint32 release(IBStream*) { return 1; }
    static tresult read(IBStream* stream, void* buffer, int32 numBytes, int32* numBytesRead);
    static tresult write(IBStream* stream, void* buffer, int32 numBytes, int32* numBytesWritten);
    static tresult seek(IBStream* stream, int64 pos, int32 mode, int64* result);
    static tresult tell(IBStream* stream, int64* pos);
    static const IBStreamVtbl vtbl;

    Iface iface_;
    std::vector<char> bytes_;
    int64 position_ = 0;
};
