// SPDX-License-Identifier: MIT
// The instance's life: creation, init, activation, processing state, reset,
// the extensions it offers, and destruction.
#include <stdlib.h>
#include <string.h>

#include "clap_plugin.h"
#include "dsp_rate.h"
#include "parameter_mapping.h"

namespace {

// [main thread] The host's extensions, asked for here and not before, as
// the host allows; each may be missing.
bool pluginInit(const clap_plugin_t* plugin) {
    clapInstance* instance = clapInstanceOf(plugin);
    const clap_host_t* host = instance->host;
    instance->hostParams =
        static_cast<const clap_host_params_t*>(host->get_extension(host, CLAP_EXT_PARAMS));
    const void* presetLoad = host->get_extension(host, CLAP_EXT_PRESET_LOAD);
    if (!presetLoad) {
        presetLoad = host->get_extension(host, CLAP_EXT_PRESET_LOAD_COMPAT);
    }
    instance->hostPresetLoad = static_cast<const clap_host_preset_load_t*>(presetLoad);
    return true;
}

// [main thread & inactive]
void pluginDestroy(const clap_plugin_t* plugin) {
    free(clapInstanceOf(plugin));
}

// [main thread & inactive] Refuses the rates the filter cannot run at. The
// first block starts at the current values with no glide and from silence.
bool pluginActivate(const clap_plugin_t* plugin, double sampleRate, uint32_t, uint32_t) {
    clapInstance* instance = clapInstanceOf(plugin);
    if (!dspRateUsable(sampleRate)) {
        return false;
    }
    clapTakeMailbox(instance);
    clapPublish(instance);
    for (uint32_t c = 0; c < clapMaxChannels; ++c) {
        for (size_t j = 0; j < 2; ++j) {
            dspSetParameter(&instance->coeffs[c], parameterInData[j].index, instance->values[j]);
        }
        dspSetSampleRate(&instance->coeffs[c], static_cast<float>(sampleRate));
        dspReset(&instance->coeffs[c], &instance->state[c]);
    }
    instance->active = true;
    return true;
}

// [main thread & active]
void pluginDeactivate(const clap_plugin_t* plugin) {
    clapInstanceOf(plugin)->active = false;
}

// [audio thread & active]
bool pluginStartProcessing(const clap_plugin_t*) {
    return true;
}

// [audio thread & active & processing]
void pluginStopProcessing(const clap_plugin_t*) {}

// [audio thread & active] Silent memory, every glide at its target.
void pluginReset(const clap_plugin_t* plugin) {
    clapInstance* instance = clapInstanceOf(plugin);
    for (uint32_t c = 0; c < clapMaxChannels; ++c) {
        dspReset(&instance->coeffs[c], &instance->state[c]);
    }
}

bool idIs(const char* id, const char* known) {
    return strcmp(id, known) == 0;
}

// [any thread] Static tables; null for what is not offered (note ports
// among them: the plug-in has none).
const void* pluginGetExtension(const clap_plugin_t*, const char* id) {
    if (!id) {
        return nullptr;
    }
    if (idIs(id, CLAP_EXT_AUDIO_PORTS)) {
        return &clapAudioPorts;
    }
    if (idIs(id, CLAP_EXT_AUDIO_PORTS_CONFIG)) {
        return &clapAudioPortsConfig;
    }
    if (idIs(id, CLAP_EXT_AUDIO_PORTS_CONFIG_INFO) ||
        idIs(id, CLAP_EXT_AUDIO_PORTS_CONFIG_INFO_COMPAT)) {
        return &clapAudioPortsConfigInfo;
    }
    if (idIs(id, CLAP_EXT_PARAMS)) {
        return &clapParams;
    }
    if (idIs(id, CLAP_EXT_STATE)) {
        return &clapState;
    }
    if (idIs(id, CLAP_EXT_LATENCY)) {
        return &clapLatency;
    }
    if (idIs(id, CLAP_EXT_TAIL)) {
        return &clapTail;
    }
    if (idIs(id, CLAP_EXT_PRESET_LOAD) || idIs(id, CLAP_EXT_PRESET_LOAD_COMPAT)) {
        return &clapPresetLoad;
    }
    return nullptr;
}

// [main thread] Nothing is ever requested.
void pluginOnMainThread(const clap_plugin_t*) {}

} // namespace

// [any thread] Calls nothing on the host. The filters start at the defaults,
// in stereo.
const clap_plugin_t* clapCreate(const clap_host_t* host) {
    auto* instance = static_cast<clapInstance*>(calloc(1, sizeof(clapInstance)));
    if (!instance) {
        return nullptr;
    }
    instance->plugin = clap_plugin_t{
        .desc = &clapDescriptor,
        .plugin_data = instance,
        .init = pluginInit,
        .destroy = pluginDestroy,
        .activate = pluginActivate,
        .deactivate = pluginDeactivate,
        .start_processing = pluginStartProcessing,
        .stop_processing = pluginStopProcessing,
        .reset = pluginReset,
        .process = clapProcess,
        .get_extension = pluginGetExtension,
        .on_main_thread = pluginOnMainThread,
    };
    instance->host = host;
    instance->channelCount = clapMaxChannels;
    for (size_t j = 0; j < 2; ++j) {
        instance->values[j] = static_cast<float>(parameterInData[j].def);
    }
    for (uint32_t c = 0; c < clapMaxChannels; ++c) {
        dspInit(&instance->coeffs[c]);
        for (size_t j = 0; j < 2; ++j) {
            dspSetParameter(&instance->coeffs[c], parameterInData[j].index, instance->values[j]);
        }
    }
    instance->mailbox = clapMailboxEmpty;
    clapPublish(instance);
    return &instance->plugin;
}
