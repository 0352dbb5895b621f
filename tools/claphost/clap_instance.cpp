// SPDX-License-Identifier: MIT
#include "clap_instance.h"

#include <string.h>

#include "product_info.h"

namespace {

// The host offers no extension: a render needs no callbacks, and a plug-in
// must take a null for every one.
const void* noExtension(const clap_host_t*, const char*) {
    return nullptr;
}

// Requests a render has no use for: it restarts nothing and processes
// whenever it has audio.
void ignoreRequest(const clap_host_t*) {}

// A fixed-size text of the plug-in's, read up to its end or its NUL.
std::string boundedText(const char* text, size_t size) {
    // strnlen stops at size, so a text that fills its array without a NUL is not read past the
    // end.
    return std::string(text, strnlen(text, size));
}

} // namespace

// host_ keeps `this` as its host data, and create() hands the plug-in the address of host_, so the
// instance must not move while a plug-in lives.
ClapInstance::ClapInstance()
    : host_{CLAP_VERSION,   this,           "hs1 host",    "", "", HS1_VERSION, &noExtension,
            &ignoreRequest, &ignoreRequest, &ignoreRequest} {}

// Takes the descriptor with the given id, or the module's first one if the id is empty. An earlier
// plug-in is destroyed first and every failure path leaves plugin_ null, so after false the
// instance holds no plug-in.
bool ClapInstance::create(const ClapModule& module, const std::string& id, std::string& error) {
    destroy();
    const clap_plugin_descriptor_t* descriptor = nullptr;
    for (const clap_plugin_descriptor_t* candidate : module.descriptors()) {
        if (id.empty() || id == candidate->id) {
            descriptor = candidate;
            break;
        }
    }
    if (!descriptor) {
        error = module.path() + " holds no plug-in " + id;
        return false;
    }
    const clap_plugin_factory_t* factory = module.factory();
    plugin_ = factory->create_plugin(factory, &host_, descriptor->id);
    if (!plugin_) {
        error = "the factory of " + module.path() + " makes no " + descriptor->id;
        return false;
    }
    if (!plugin_->init(plugin_)) {
        // An instance whose init fails is destroyed, and nothing else.
        plugin_->destroy(plugin_);
        // Cleared so that a later destroy() does not destroy the same plug-in twice.
        plugin_ = nullptr;
        error = std::string(descriptor->id) + " refuses its init";
        return false;
    }
    // CLAP allows extension queries only once init has been called. Parameters and port
    // configurations may be absent, and the methods using them check for null; audio ports are
    // required, because ports() calls through the pointer unchecked.
    params_ = static_cast<const clap_plugin_params_t*>(extension(CLAP_EXT_PARAMS));
    audioPorts_ = static_cast<const clap_plugin_audio_ports_t*>(extension(CLAP_EXT_AUDIO_PORTS));
    portsConfig_ = static_cast<const clap_plugin_audio_ports_config_t*>(
        extension(CLAP_EXT_AUDIO_PORTS_CONFIG));
    if (!audioPorts_) {
        error = std::string(descriptor->id) + " has no audio ports";
        destroy();
        return false;
    }
    readParameters();
    return true;
}

const void* ClapInstance::extension(const char* id) const {
    return plugin_ ? plugin_->get_extension(plugin_, id) : nullptr;
}

void ClapInstance::readParameters() {
    parameters_.clear();
    if (!params_) {
        return;
    }
    const uint32_t count = params_->count(plugin_);
    for (uint32_t i = 0; i < count; ++i) {
        clap_param_info_t info{};
        // A refused index is skipped, so a position in parameters_ can differ from the plug-in's
        // own index; look parameters up by id.
        if (!params_->get_info(plugin_, i, &info)) {
            continue;
        }
        parameters_.push_back({info.id, info.flags, boundedText(info.name, sizeof info.name),
                               boundedText(info.module, sizeof info.module), info.min_value,
                               info.max_value, info.default_value});
    }
}

// The pointer leads into parameters_ and holds until the next create() or destroy().
const ClapParameter* ClapInstance::findParameter(clap_id id) const {
    for (const ClapParameter& parameter : parameters_) {
        if (parameter.id == id) {
            return &parameter;
        }
    }
    return nullptr;
}

bool ClapInstance::value(clap_id id, double& value) const {
    return params_ != nullptr && params_->get_value(plugin_, id, &value);
}

bool ClapInstance::textOf(clap_id id, double value, std::string& text) const {
    char buffer[CLAP_NAME_SIZE] = {};
    if (!params_ || !params_->value_to_text(plugin_, id, value, buffer, sizeof buffer)) {
        // On failure the caller's text stays as it was.
        return false;
    }
    text = boundedText(buffer, sizeof buffer);
    return true;
}

bool ClapInstance::valueOfText(clap_id id, const std::string& text, double& value) const {
    return params_ != nullptr && params_->text_to_value(plugin_, id, text.c_str(), &value);
}

std::vector<ClapPortsConfig> ClapInstance::configurations() const {
    std::vector<ClapPortsConfig> configs;
    if (!portsConfig_) {
        return configs;
    }
    const uint32_t count = portsConfig_->count(plugin_);
    for (uint32_t i = 0; i < count; ++i) {
        clap_audio_ports_config_t config{};
        if (portsConfig_->get(plugin_, i, &config)) {
            // A missing main port counts as 0 channels: no main input and a stereo main output
            // give 0 and 2.
            configs.push_back({config.id, boundedText(config.name, sizeof config.name),
                               config.has_main_input ? config.main_input_channel_count : 0,
                               config.has_main_output ? config.main_output_channel_count : 0});
        }
    }
    return configs;
}

bool ClapInstance::select(clap_id config) {
    // CLAP lets the configuration change only while the plug-in is deactivated, so this returns
    // false between start() and stop() without asking the plug-in.
    return portsConfig_ != nullptr && !active_ && portsConfig_->select(plugin_, config);
}

std::vector<ClapPort> ClapInstance::ports(bool input) const {
    std::vector<ClapPort> ports;
    // Needs a successful create(), which guarantees audioPorts_.
    const uint32_t count = audioPorts_->count(plugin_, input);
    for (uint32_t i = 0; i < count; ++i) {
        clap_audio_port_info_t info{};
        if (audioPorts_->get(plugin_, i, input, &info)) {
            // port_type may be null, which a std::string cannot be built from; it becomes an empty
            // text.
            ports.push_back({info.id, boundedText(info.name, sizeof info.name), info.flags,
                             info.channel_count, info.port_type ? info.port_type : "",
                             info.in_place_pair});
        }
    }
    return ports;
}

// Hands over parameter values without processing audio. The list is not cleared here, so the
// caller must do that before reusing it.
void ClapInstance::flush(ClapInputEvents& values) {
    if (params_ && params_->flush) {
        params_->flush(plugin_, values.list(), output_.list());
    }
}

// Stops a running plug-in first, so it can be called again with another rate or block range. The
// plug-in must be activated before it can start processing.
bool ClapInstance::start(double rate, uint32_t minFrames, uint32_t maxFrames, std::string& error) {
    stop();
    if (!plugin_->activate(plugin_, rate, minFrames, maxFrames)) {
        error = "the plug-in refuses " + std::to_string(rate) + " Hz with blocks of " +
                std::to_string(minFrames) + " to " + std::to_string(maxFrames) + " frames";
        return false;
    }
    // Set before start_processing so that, if that is refused, stop() deactivates the plug-in;
    // processing_ is still false then, so stop_processing is not called.
    active_ = true;
    if (!plugin_->start_processing(plugin_)) {
        error = "the plug-in refuses to start processing";
        stop();
        return false;
    }
    processing_ = true;
    steadyTime_ = 0;
    return true;
}

// Needs a successful start(). Passes one input and one output port of equal channel count, with
// 32-bit buffers only (the 64-bit pointer is null).
clap_process_status ClapInstance::process(float** inputs, float** outputs, uint32_t channels,
                                          uint32_t frames, const ClapInputEvents& events) {
    clap_audio_buffer_t input{inputs, nullptr, channels, 0, 0};
    clap_audio_buffer_t output{outputs, nullptr, channels, 0, 0};
    clap_process_t process{};
    process.steady_time = steadyTime_;
    process.frames_count = frames;
    process.transport = nullptr; // a render has no transport
    process.audio_inputs = &input;
    process.audio_outputs = &output;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = events.list();
    process.out_events = output_.list();
    // Advances after this block's time has been stored: blocks of 512 frames see 0, 512, 1024. It
    // advances whatever status the plug-in returns.
    steadyTime_ += frames;
    return plugin_->process(plugin_, &process);
}

// Undoes start() in reverse order. Each flag guards its own step and is then cleared, so calling
// it when half started or already stopped is harmless.
void ClapInstance::stop() {
    if (processing_) {
        plugin_->stop_processing(plugin_);
        processing_ = false;
    }
    if (active_) {
        plugin_->deactivate(plugin_);
        active_ = false;
    }
}

// Deactivates before destroying, as CLAP requires. The module must still be loaded, since these
// calls run its code.
void ClapInstance::destroy() {
    stop();
    if (plugin_) {
        plugin_->destroy(plugin_);
        plugin_ = nullptr;
    }
    // The extension tables came from the plug-in just destroyed; with null here, value(), textOf()
    // and configurations() answer as if there were no extension.
    params_ = nullptr;
    audioPorts_ = nullptr;
    portsConfig_ = nullptr;
    parameters_.clear();
}
