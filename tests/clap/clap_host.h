// SPDX-License-Identifier: MIT
// The built CLAP plug-in as a host sees it, for the tests: the file loaded
// by the platform's loader, its entry initialised, one instance created with
// a host of the test's own and driven through activate and process, with
// event lists and streams that behave as the test asks.
#pragma once

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "clap_abi.h"

// A ClapBinary loads the file and brings up its entry; a ClapPlugin made from its factory is one
// instance, which a test starts, feeds through process and stops. The instance runs code in the
// loaded file, so the binary has to be declared first and outlive it. EventList and TestStream
// supply what a host passes along: events, and state bytes in both directions. The plug-in sees
// only C structs, and callbacks that need their C++ object find it through ctx or host_data. A
// failed load or creation shows as a null entry() or plugin(), which a test has to check first.
inline constexpr clap_id cutoffId = 0x6A566FCD;
inline constexpr clap_id gainId = 0x686AF6FF;
inline constexpr clap_id stereoConfig = 0;
inline constexpr clap_id monoConfig = 1;

class ClapBinary {
  public:
#if defined(HS1_CLAP_BINARY)
    ClapBinary() : ClapBinary(HS1_CLAP_BINARY) {}
#endif
    explicit ClapBinary(const char* path) {
#if defined(_WIN32)
        handle_ = LoadLibraryA(path);
        void* entry =
            handle_ ? reinterpret_cast<void*>(GetProcAddress(handle_, "clap_entry")) : nullptr;
#else
        // A bare file name is one in the current directory, not a library
        // for the loader to search for.
        const std::string file = strchr(path, '/') ? path : std::string("./") + path;
        handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        void* entry = handle_ ? dlsym(handle_, "clap_entry") : nullptr;
#endif
        entry_ = static_cast<const clap_plugin_entry_t*>(entry);
        // The order matters: a failed load stops at the null entry, and init is not called on an
        // entry of an incompatible CLAP version. init gets the path as the caller gave it, without
        // the added "./".
        initialised_ =
            entry_ && clap_version_is_compatible(entry_->clap_version) && entry_->init(path);
    }
    ClapBinary(const ClapBinary&) = delete;
    ClapBinary& operator=(const ClapBinary&) = delete;
    ~ClapBinary() {
        // deinit is owed only after a successful init, and it has to come before the unload
        // because its code lives in the file.
        if (initialised_) {
            entry_->deinit();
        }
        if (handle_) {
#if defined(_WIN32)
            FreeLibrary(handle_);
#else
            dlclose(handle_);
#endif
        }
    }
    // Null when the file, its export or its init failed.
    const clap_plugin_entry_t* entry() const {
        return initialised_ ? entry_ : nullptr;
    }
    const clap_plugin_factory_t* factory() const {
        return entry() ? static_cast<const clap_plugin_factory_t*>(
                             entry_->get_factory(CLAP_PLUGIN_FACTORY_ID))
                       : nullptr;
    }

  private:
#if defined(_WIN32)
    HMODULE handle_ = nullptr;
#else
    void* handle_ = nullptr;
#endif
    // Points into the loaded file. It can be set although init failed, which is why entry() tests
    // initialised_ instead.
    const clap_plugin_entry_t* entry_ = nullptr;
    bool initialised_ = false;
};

// Events for one call, kept sorted by time as hosts keep them.
class EventList {
  public:
    EventList() {
        // self() turns this pointer back into the EventList, hence the deleted copies: a copied
        // list would still read the original's events.
        list_.ctx = this;
        list_.size = [](const clap_input_events_t* list) {
            return static_cast<uint32_t>(self(list)->events_.size());
        };
        list_.get = [](const clap_input_events_t* list, uint32_t index) {
            const EventList* owner = self(list);
            // The header is the first member of a parameter event, so its address serves as the
            // event's. It holds until the next value() or clear(), which may move or drop the
            // events.
            return index < owner->events_.size()
                       ? reinterpret_cast<const clap_event_header_t*>(&owner->events_[index])
                       : nullptr;
        };
    }
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    void value(uint32_t time, clap_id id, double value, uint16_t space = CLAP_CORE_EVENT_SPACE_ID,
               uint16_t type = CLAP_EVENT_PARAM_VALUE) {
        clap_event_param_value_t event = {};
        event.header = {sizeof event, time, space, type, 0};
        event.param_id = id;
        event.cookie = nullptr;
        // -1 is CLAP's wildcard: the value goes to the whole parameter, not to one note, port,
        // channel or key.
        event.note_id = -1;
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        event.value = value;
        // upper_bound finds the first later event, so events of equal time keep the order they
        // were added in. With events at 0, 64 and 64, a new one at 64 goes last and one at 32 goes
        // second.
        auto at = std::upper_bound(
            events_.begin(), events_.end(), time,
            [](uint32_t t, const clap_event_param_value_t& e) { return t < e.header.time; });
        events_.insert(at, event);
    }
    void clear() { events_.clear(); }
    const clap_input_events_t* list() const { return &list_; }

  private:
    static const EventList* self(const clap_input_events_t* list) {
        return static_cast<const EventList*>(list->ctx);
    }
    clap_input_events_t list_{};
    std::vector<clap_event_param_value_t> events_;
};

// A stream over `bytes` that moves at most `piece` bytes per call, and
// fails with -1 from call number `failAt` on (counted from 0; never if -1).
struct TestStream {
    std::vector<uint8_t> bytes;
    // Read position only: write appends to the end and leaves it alone, so a stream just written
    // reads back from its first byte.
    size_t at = 0;
    uint64_t piece = UINT64_MAX;
    long failAt = -1;
    long calls = 0;
    clap_istream_t in{this, read};
    clap_ostream_t out{this, write};

    static int64_t read(const clap_istream_t* stream, void* buffer, uint64_t size) {
        auto* self = static_cast<TestStream*>(stream->ctx);
        // Calls are counted only when failAt is set, reads and writes together. With failAt 1,
        // call 0 compares 0 >= 1 and goes on; call 1 compares 1 >= 1 and fails.
        if (self->failAt >= 0 && self->calls++ >= self->failAt) {
            return -1;
        }
        // With 10 bytes and a piece of 4, successive large reads return 4, 4, 2 and then 0, which
        // is the end of the stream.
        const uint64_t count =
            std::min({size, self->piece, static_cast<uint64_t>(self->bytes.size() - self->at)});
        if (count > 0) {
            memcpy(buffer, self->bytes.data() + self->at, count);
        }
        self->at += count;
        return static_cast<int64_t>(count);
    }
    static int64_t write(const clap_ostream_t* stream, const void* buffer, uint64_t size) {
        auto* self = static_cast<TestStream*>(stream->ctx);
        if (self->failAt >= 0 && self->calls++ >= self->failAt) {
            return -1;
        }
        const uint64_t count = std::min(size, self->piece);
        const auto* from = static_cast<const uint8_t*>(buffer);
        self->bytes.insert(self->bytes.end(), from, from + count);
        return static_cast<int64_t>(count);
    }
};

// One instance of the plug-in with a host that offers the params extension
// only, counting its rescans.
class ClapPlugin {
  public:
    // The host struct and its params extension are filled in before create_plugin gets the host,
    // since the plug-in may call back from then on. plugin() stays null when the factory, the
    // descriptor, creation or init fails.
    explicit ClapPlugin(const ClapBinary& binary) {
        host_.clap_version = CLAP_VERSION;
        host_.host_data = this;
        host_.name = "hs1 tests";
        host_.vendor = "";
        host_.url = "";
        host_.version = "1";
        host_.get_extension = [](const clap_host_t* host, const char* id) -> const void* {
            auto* self = static_cast<ClapPlugin*>(host->host_data);
            return strcmp(id, CLAP_EXT_PARAMS) == 0 ? &self->hostParams_ : nullptr;
        };
        host_.request_restart = [](const clap_host_t*) {};
        host_.request_process = [](const clap_host_t*) {};
        host_.request_callback = [](const clap_host_t*) {};
        hostParams_.rescan = [](const clap_host_t* host, uint32_t flags) {
            static_cast<ClapPlugin*>(host->host_data)->rescans.push_back(flags);
        };
        hostParams_.clear = [](const clap_host_t*, clap_id, uint32_t) {};
        hostParams_.request_flush = [](const clap_host_t*) {};
        const clap_plugin_factory_t* factory = binary.factory();
        if (!factory) {
            return;
        }
        const clap_plugin_descriptor_t* descriptor = factory->get_plugin_descriptor(factory, 0);
        plugin_ = descriptor ? factory->create_plugin(factory, &host_, descriptor->id) : nullptr;
        // CLAP leaves an instance whose init failed to the host to destroy.
        if (plugin_ && !plugin_->init(plugin_)) {
            plugin_->destroy(plugin_);
            plugin_ = nullptr;
        }
    }
    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;
    ~ClapPlugin() {
        if (plugin_) {
            stop();
            plugin_->destroy(plugin_);
        }
    }

    const clap_plugin_t* plugin() const { return plugin_; }
    // The cast is unchecked: Extension must be the struct that belongs to id. The result is null
    // when the plug-in does not offer it, and plugin() must not be null.
    template <class Extension> const Extension* extension(const char* id) const {
        return static_cast<const Extension*>(plugin_->get_extension(plugin_, id));
    }
    const clap_plugin_params_t* params() const {
        return extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    }
    const clap_plugin_state_t* state() const {
        return extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    }
    bool select(clap_id config) const {
        auto* configs = extension<clap_plugin_audio_ports_config_t>(CLAP_EXT_AUDIO_PORTS_CONFIG);
        return configs->select(plugin_, config);
    }

    // When start_processing fails, active_ stays true, so stop() still deactivates.
    bool start(double rate = 48000.0, uint32_t maxFrames = 4096) {
        if (!plugin_->activate(plugin_, rate, 1, maxFrames)) {
            return false;
        }
        active_ = true;
        processing_ = plugin_->start_processing(plugin_);
        return processing_;
    }
    // Undoes start() in reverse order. The flags make a second call do nothing, so a test may stop
    // early and the destructor still call it.
    void stop() {
        if (processing_) {
            plugin_->stop_processing(plugin_);
            processing_ = false;
        }
        if (active_) {
            plugin_->deactivate(plugin_);
            active_ = false;
        }
    }

    // One call over `channels` channels of `frames` samples: in[c] and
    // out[c] may be the same buffer.
    clap_process_status process(std::vector<float*> in, std::vector<float*> out, uint32_t frames,
                                const EventList* events = nullptr) {
        clap_audio_buffer_t input = {};
        input.data32 = in.data();
        input.channel_count = static_cast<uint32_t>(in.size());
        clap_audio_buffer_t output = {};
        output.data32 = out.data();
        output.channel_count = static_cast<uint32_t>(out.size());
        // All bits are set beforehand: a plug-in that leaves the mask alone hands back all ones in
        // outputMask, which would call each channel constant.
        output.constant_mask = ~uint64_t{0};
        EventList none;
        clap_process_t call = {};
        call.steady_time = -1;
        call.frames_count = frames;
        call.transport = nullptr;
        call.audio_inputs = &input;
        call.audio_outputs = &output;
        call.audio_inputs_count = 1;
        call.audio_outputs_count = 1;
        // Without events the plug-in gets an empty list, not a null pointer.
        call.in_events = (events ? events : &none)->list();
        call.out_events = nullptr;
        const clap_process_status status = plugin_->process(plugin_, &call);
        outputMask = output.constant_mask;
        return status;
    }

    double value(clap_id id) const {
        // Outside the range of both parameters, so a refused id shows as this number rather than
        // as a plausible value.
        double v = -12345.0;
        params()->get_value(plugin_, id, &v);
        return v;
    }

    std::vector<uint32_t> rescans;
    uint64_t outputMask = 0;

  private:
    clap_host_t host_{};
    clap_host_params_t hostParams_{};
    const clap_plugin_t* plugin_ = nullptr;
    bool active_ = false;
    bool processing_ = false;
};
