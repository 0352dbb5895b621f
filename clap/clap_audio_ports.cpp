// SPDX-License-Identifier: MIT
// One main input and one main output, each the other's in-place pair, in
// the two configurations a host may select while the instance is inactive:
// stereo (the default) and mono.
#include <string.h>

#include "clap_plugin.h"

namespace {

struct portConfig {
    clap_id id;
    const char* name;
    uint32_t channels;
    const char* portType;
};

// Ids stay stable for ever: hosts may store them.
constexpr portConfig configs[] = {
    {0, "Stereo", 2, CLAP_PORT_STEREO},
    {1, "Mono", 1, CLAP_PORT_MONO},
};
constexpr uint32_t configCount = sizeof configs / sizeof configs[0];

// The same port ids in every configuration, so they stay valid across a
// select.
constexpr clap_id mainPortId = 0;

const portConfig* configById(clap_id id) {
    for (const portConfig& config : configs) {
        if (config.id == id) {
            return &config;
        }
    }
    return nullptr;
}

const portConfig* configOf(const clapInstance* instance) {
    for (const portConfig& config : configs) {
        if (config.channels == instance->channelCount) {
            return &config;
        }
    }
    return &configs[0];
}

// A bounded copy that always ends in a terminator.
void copyName(char* out, const char* name) {
    strncpy(out, name, CLAP_NAME_SIZE - 1);
    out[CLAP_NAME_SIZE - 1] = 0;
}

bool portInfo(const portConfig& config, uint32_t index, bool isInput,
              clap_audio_port_info_t* info) {
    if (index != 0 || !info) {
        return false;
    }
    memset(info, 0, sizeof *info);
    info->id = mainPortId;
    copyName(info->name, isInput ? "Input" : "Output");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = config.channels;
    info->port_type = config.portType;
    info->in_place_pair = mainPortId;
    return true;
}

// --- clap.audio-ports -----------------------------------------------------------

// [main thread]
uint32_t audioPortsCount(const clap_plugin_t*, bool) {
    return 1;
}

// [main thread]
bool audioPortsGet(const clap_plugin_t* plugin, uint32_t index, bool isInput,
                   clap_audio_port_info_t* info) {
    return portInfo(*configOf(clapInstanceOf(plugin)), index, isInput, info);
}

// --- clap.audio-ports-config ----------------------------------------------------

// [main thread]
uint32_t configsCount(const clap_plugin_t*) {
    return configCount;
}

// [main thread]
bool configsGet(const clap_plugin_t*, uint32_t index, clap_audio_ports_config_t* config) {
    if (index >= configCount || !config) {
        return false;
    }
    const portConfig& from = configs[index];
    memset(config, 0, sizeof *config);
    config->id = from.id;
    copyName(config->name, from.name);
    config->input_port_count = 1;
    config->output_port_count = 1;
    config->has_main_input = true;
    config->main_input_channel_count = from.channels;
    config->main_input_port_type = from.portType;
    config->has_main_output = true;
    config->main_output_channel_count = from.channels;
    config->main_output_port_type = from.portType;
    return true;
}

// [main thread & inactive] A select while active, or of an unknown id,
// changes nothing. The host reads the ports again itself after a true one.
bool configsSelect(const clap_plugin_t* plugin, clap_id id) {
    clapInstance* instance = clapInstanceOf(plugin);
    const portConfig* config = configById(id);
    if (instance->active || !config) {
        return false;
    }
    instance->channelCount = config->channels;
    return true;
}

// --- clap.audio-ports-config-info -----------------------------------------------

// [main thread]
clap_id configInfoCurrent(const clap_plugin_t* plugin) {
    return configOf(clapInstanceOf(plugin))->id;
}

// [main thread]
bool configInfoGet(const clap_plugin_t*, clap_id id, uint32_t index, bool isInput,
                   clap_audio_port_info_t* info) {
    const portConfig* config = configById(id);
    return config != nullptr && portInfo(*config, index, isInput, info);
}

} // namespace

const clap_plugin_audio_ports_t clapAudioPorts = {
    .count = audioPortsCount,
    .get = audioPortsGet,
};

const clap_plugin_audio_ports_config_t clapAudioPortsConfig = {
    .count = configsCount,
    .get = configsGet,
    .select = configsSelect,
};

const clap_plugin_audio_ports_config_info_t clapAudioPortsConfigInfo = {
    .current_config = configInfoCurrent,
    .get = configInfoGet,
};
