// SPDX-License-Identifier: MIT
// A small host written only on the published VST 3 C++ classes: it loads the
// built bundle the way a host does and hands the plug-in host objects of its
// own (context, component handler, streams, parameter changes). It sees none
// of our declarations, so what it finds checks them from the outside.
#pragma once

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "public.sdk/source/common/memorystream.h"

#include "shared_library.h"

namespace officialHost {

namespace sdk = Steinberg;
namespace vst = Steinberg::Vst;

// --- The module ------------------------------------------------------------------

// The bundle's binary, loaded as a host loads it: on Linux ModuleEntry with
// the loader's handle and, when done, ModuleExit; on Windows no entry call of
// ours. The entry and factory calls of the other host tests are written on
// our own declarations, so these are their own; the loader itself knows no
// declarations and is the one every test shares.
class BundleModule {
  public:
    explicit BundleModule(const std::string& path) {
        if (!library_.open(path)) {
            error_ = "cannot load " + path + ": " + library_.error();
            return;
        }
#if defined(_WIN32)
        entered_ = true;
#else
        auto entry = library_.function<bool (*)(void*)>("ModuleEntry");
        if (!entry || !entry(library_.nativeHandle())) {
            error_ = "ModuleEntry missing or failed";
            return;
        }
        entered_ = true;
#endif
        auto getFactory = library_.function<GetFactoryProc>("GetPluginFactory");
        if (!getFactory) {
            error_ = "no GetPluginFactory";
            return;
        }
        factory_ = getFactory();
        if (!factory_) {
            error_ = "GetPluginFactory gave no factory";
        }
    }
    BundleModule(const BundleModule&) = delete;
    BundleModule& operator=(const BundleModule&) = delete;
    ~BundleModule() {
        if (entered_) {
            exit();
        }
    }

    // The module's exit; true on Windows, which has none to call.
    bool exit() {
        entered_ = false;
#if defined(_WIN32)
        return true;
#else
        auto moduleExit = library_.function<bool (*)()>("ModuleExit");
        return moduleExit && moduleExit();
#endif
    }

    sdk::IPluginFactory* factory() const {
        return factory_;
    }
    const std::string& error() const {
        return error_;
    }

  private:
    SharedLibrary library_;
    bool entered_ = false;
    sdk::IPluginFactory* factory_ = nullptr;
    std::string error_;
};

// The plug-in's objects are records with plain tables of functions, as the
// VST 3 binary interface lays them out, without C++ run-time type
// information. The undefined-behaviour sanitizer's dynamic type check would
// refuse every call into them, so functions that call the plug-in through
// the published classes leave out that one check.
#define HS1_CALLS_INTO_PLUGIN __attribute__((no_sanitize("vptr")))

// --- Identifiers and counts --------------------------------------------------------

// The plug-in's classes, from their published words; FUID lays them out in
// the platform's byte order, as it does for the interface identifiers.
inline const sdk::FUID pluginCid(0xF6BB1C19, 0x336949D6, 0x90933AB1, 0xED5E8399);
inline const sdk::FUID controllerCid(0xB6F2E3D4, 0xBDE04179, 0xB4B10EC4, 0xC19CB818);

// An identifier in the other platform's byte order (COM order on Linux,
// plain order on Windows): the conversion swaps the first three fields.
inline sdk::FUID inOtherByteOrder(const sdk::FUID& id) {
    sdk::TUID bytes;
    id.toTUID(bytes);
    std::reverse(bytes, bytes + 4);
    std::swap(bytes[4], bytes[5]);
    std::swap(bytes[6], bytes[7]);
    return sdk::FUID::fromTUID(bytes);
}

// Asks `from` for the interface I by its published identifier; null when refused.
template <class I> HS1_CALLS_INTO_PLUGIN I* queryFrom(sdk::FUnknown* from) {
    void* obj = nullptr;
    if (from->queryInterface(I::iid, &obj) != sdk::kResultOk) {
        return nullptr;
    }
    return static_cast<I*>(obj);
}

// The object's reference count, read without changing it.
HS1_CALLS_INTO_PLUGIN inline sdk::uint32 countOf(sdk::FUnknown* object) {
    object->addRef();
    return object->release();
}

inline const void* addressOf(const void* p) {
    return p;
}

// --- Host objects -------------------------------------------------------------------

// A host object on one published interface that counts what the plug-in
// does with it. It lives on the host's stack and is never deleted through
// release; it starts with the host's own reference.
template <class Interface> class Counted : public Interface {
  public:
    // [any thread] Counted plainly: each test hands an object to one thread.
    sdk::tresult PLUGIN_API queryInterface(const sdk::TUID asked, void** obj) override {
        ++queries_;
        if (sdk::FUnknownPrivate::iidEqual(asked, sdk::FUnknown::iid.toTUID()) ||
            sdk::FUnknownPrivate::iidEqual(asked, Interface::iid.toTUID())) {
            *obj = this;
            addRef();
            return sdk::kResultOk;
        }
        *obj = nullptr;
        return sdk::kNoInterface;
    }
    sdk::uint32 PLUGIN_API addRef() override { return ++references_; }
    sdk::uint32 PLUGIN_API release() override { return --references_; }

    int queries() const { return queries_; }
    sdk::uint32 references() const { return references_; }

  private:
    int queries_ = 0;
    sdk::uint32 references_ = 1;
};

// The context handed to initialize and setHostContext: any FUnknown will do.
using HostContext = Counted<sdk::FUnknown>;

// Records every edit the controller would report.
class HostComponentHandler final : public Counted<vst::IComponentHandler> {
  public:
    // [main thread]
    sdk::tresult PLUGIN_API beginEdit(vst::ParamID) override { return noted(); }
    sdk::tresult PLUGIN_API performEdit(vst::ParamID, vst::ParamValue) override { return noted(); }
    sdk::tresult PLUGIN_API endEdit(vst::ParamID) override { return noted(); }
    sdk::tresult PLUGIN_API restartComponent(sdk::int32) override { return noted(); }
    int calls() const { return calls_; }

  private:
    sdk::tresult noted() {
        ++calls_;
        return sdk::kResultOk;
    }
    int calls_ = 0;
};

// A memory stream that can also hand over less than asked per call, as a
// stream on a slow or full medium does.
class HostStream : public sdk::MemoryStream {
  public:
    HostStream() = default;
    explicit HostStream(std::vector<uint8_t> content, sdk::int64 position = 0) {
        sdk::int32 written = 0;
        if (!content.empty()) {
            MemoryStream::write(content.data(), static_cast<sdk::int32>(content.size()), &written);
        }
        MemoryStream::seek(position, kIBSeekSet, nullptr);
    }

    void limitEachTransfer(sdk::int32 bytes) { limit_ = bytes; }

    // [the thread of the state call]
    sdk::tresult PLUGIN_API read(void* buffer, sdk::int32 numBytes,
                                 sdk::int32* numBytesRead) override {
        return MemoryStream::read(buffer, std::min(numBytes, limit_), numBytesRead);
    }
    sdk::tresult PLUGIN_API write(void* buffer, sdk::int32 numBytes,
                                  sdk::int32* numBytesWritten) override {
        return MemoryStream::write(buffer, std::min(numBytes, limit_), numBytesWritten);
    }

    std::vector<uint8_t> bytes() const {
        const char* data = getData();
        return data ? std::vector<uint8_t>(data, data + getSize()) : std::vector<uint8_t>();
    }
    sdk::int64 position() {
        sdk::int64 at = -1;
        tell(&at);
        return at;
    }
    sdk::int32 references() const { return __funknownRefCount; }

  private:
    sdk::int32 limit_ = std::numeric_limits<sdk::int32>::max();
};

// One parameter's automation for one block: (sample offset, normalized value).
class HostParamQueue final : public Counted<vst::IParamValueQueue> {
  public:
    explicit HostParamQueue(vst::ParamID id) : id_(id) {}

    // [audio thread] while the plug-in reads it; the host fills it before.
    vst::ParamID PLUGIN_API getParameterId() override { return id_; }
    sdk::int32 PLUGIN_API getPointCount() override {
        return static_cast<sdk::int32>(points_.size());
    }
    sdk::tresult PLUGIN_API getPoint(sdk::int32 index, sdk::int32& sampleOffset,
                                     vst::ParamValue& value) override {
        if (index < 0 || index >= getPointCount()) {
            return sdk::kResultFalse;
        }
        sampleOffset = points_[static_cast<size_t>(index)].offset;
        value = points_[static_cast<size_t>(index)].value;
        return sdk::kResultOk;
    }
    sdk::tresult PLUGIN_API addPoint(sdk::int32 sampleOffset, vst::ParamValue value,
                                     sdk::int32& index) override {
        index = getPointCount();
        points_.push_back({sampleOffset, value});
        return sdk::kResultOk;
    }

  private:
    struct Point {
        sdk::int32 offset;
        vst::ParamValue value;
    };
    vst::ParamID id_;
    std::vector<Point> points_;
};

// A block's automation: one queue per parameter, in the order added.
class HostParamChanges final : public Counted<vst::IParameterChanges> {
  public:
    // [audio thread] while the plug-in reads it; the host fills it before.
    sdk::int32 PLUGIN_API getParameterCount() override {
        return static_cast<sdk::int32>(queues_.size());
    }
    vst::IParamValueQueue* PLUGIN_API getParameterData(sdk::int32 index) override {
        if (index < 0 || index >= getParameterCount()) {
            return nullptr;
        }
        return queues_[static_cast<size_t>(index)].get();
    }
    vst::IParamValueQueue* PLUGIN_API addParameterData(const vst::ParamID& id,
                                                       sdk::int32& index) override {
        for (size_t q = 0; q < queues_.size(); ++q) {
            if (queues_[q]->getParameterId() == id) {
                index = static_cast<sdk::int32>(q);
                return queues_[q].get();
            }
        }
        index = getParameterCount();
        queues_.push_back(std::make_unique<HostParamQueue>(id));
        return queues_.back().get();
    }

    // The host's side: one point on the queue of `id`.
    void add(vst::ParamID id, sdk::int32 offset, vst::ParamValue value) {
        sdk::int32 index = 0;
        addParameterData(id, index)->addPoint(offset, value, index);
    }

  private:
    std::vector<std::unique_ptr<HostParamQueue>> queues_;
};

// --- Process calls -------------------------------------------------------------------

// One block for a mono plug-in: one input and one output bus of one channel
// each, 32-bit samples; in and out may be one buffer.
HS1_CALLS_INTO_PLUGIN inline sdk::tresult processMono(vst::IAudioProcessor* processor, float* in,
                                                      float* out, sdk::int32 numSamples,
                                                      vst::IParameterChanges* changes = nullptr) {
    float* inChannels[1] = {in};
    float* outChannels[1] = {out};
    vst::AudioBusBuffers inBus;
    inBus.numChannels = 1;
    inBus.channelBuffers32 = inChannels;
    vst::AudioBusBuffers outBus;
    outBus.numChannels = 1;
    outBus.channelBuffers32 = outChannels;
    vst::ProcessData data;
    data.processMode = vst::kRealtime;
    data.symbolicSampleSize = vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    return processor->process(data);
}

// --- Values ---------------------------------------------------------------------------

// Bit patterns, for values that must come out exactly.
inline uint64_t bitsOf(double value) {
    return std::bit_cast<uint64_t>(value);
}
inline uint32_t bitsOf(float value) {
    return std::bit_cast<uint32_t>(value);
}

// The processor's state: Cutoff then Gain, plain, little-endian float32.
inline std::vector<uint8_t> stateOf(float cutoff, float gain) {
    std::vector<uint8_t> bytes(8);
    memcpy(bytes.data(), &cutoff, 4);
    memcpy(bytes.data() + 4, &gain, 4);
    return bytes;
}

// UTF-16 text as the VST 3 calls take it, from ASCII, zero-terminated.
inline std::vector<vst::TChar> unitsOf(const char* ascii) {
    std::vector<vst::TChar> units;
    for (const char* c = ascii; *c; ++c) {
        units.push_back(static_cast<vst::TChar>(*c));
    }
    units.push_back(0);
    return units;
}

// Text of UTF-16 units up to the first zero unit (at most `size`), as ASCII.
inline std::string asciiOf(const vst::TChar* units, size_t size) {
    std::string text;
    for (size_t i = 0; i < size && units[i] != 0; ++i) {
        text += units[i] < 128 ? static_cast<char>(units[i]) : '?';
    }
    return text;
}

// True when every unit from `from` to the end of the field is zero.
template <size_t N> bool zeroFrom(const vst::TChar (&field)[N], size_t from) {
    return std::all_of(field + std::min(from, N), field + N, [](vst::TChar u) { return u == 0; });
}

} // namespace officialHost
