// SPDX-License-Identifier: MIT
// One CLAP plug-in instance: the host's object, the filter of each channel
// and the values the main thread and the audio thread exchange.
#pragma once

#include <stdint.h>

#include "clap_abi.h"
#include "dsp_adapter.h"

inline constexpr uint32_t clapMaxChannels = 2;

// The fields are grouped by owner:
//   main    written by main-thread calls that never overlap process
//           (create, init, activate, deactivate, select); the audio thread
//           only reads them while active
//   audio   the audio thread's own (and the main thread's while inactive,
//           when no audio call runs)
//   shared  both threads, through atomic loads, stores and exchanges only
struct clapInstance {
    // main
    clap_plugin_t plugin; // plugin.plugin_data points to the instance
    const clap_host_t* host;
    const clap_host_params_t* hostParams;          // may be null
    const clap_host_preset_load_t* hostPresetLoad; // may be null
    uint32_t channelCount; // of the selected configuration: 2 stereo, 1 mono
    bool active;
    // audio
    float values[2]; // what the filters have been given, in parameterInData order
    dspCoeffs coeffs[clapMaxChannels];
    dspState state[clapMaxChannels];
    // shared
    uint64_t mailbox;   // values the main thread hands over (clapPackValues), or clapMailboxEmpty
    uint64_t published; // the current values, for get_value and save
};

// Two floats in one 64-bit word, so both travel in one atomic access.
uint64_t clapPackValues(const float values[2]);
void clapUnpackValues(uint64_t word, float values[2]);
// No values waiting: two NaNs, which no loaded value ever is.
inline constexpr uint64_t clapMailboxEmpty = ~uint64_t{0};

inline clapInstance* clapInstanceOf(const clap_plugin_t* plugin) {
    return static_cast<clapInstance*>(plugin->plugin_data);
}

// The plug-in's descriptor (clap_factory.cpp).
extern const clap_plugin_descriptor_t clapDescriptor;

// [any thread] A new instance, not yet initialised; null when out of memory.
const clap_plugin_t* clapCreate(const clap_host_t* host);

// [main thread] Hands values to the audio side, which takes them at its next
// call (or activate takes them); get_value and save see them at once.
void clapPostValues(clapInstance* instance, const double values[2]);

// [any thread] The current values: those waiting in the mailbox, which are
// newer than any the audio side published, or else the published ones.
void clapCurrentValues(clapInstance* instance, float values[2]);

// The audio side's intake (clap_values.cpp). [audio thread, or main thread
// while inactive]: whoever owns the filters at the time.
// Takes the values the main thread handed over, if any, as parameter changes;
// true when it took some.
bool clapTakeMailbox(clapInstance* instance);
// A parameter value event of ours as a parameter change, by the one intake
// rule; any other event is ignored. True when a value changed.
bool clapApplyEvent(clapInstance* instance, const clap_event_header_t* event);
// Makes the audio side's values the published ones.
void clapPublish(clapInstance* instance);
// The index in parameterInData of the parameter `id` names, or -1.
int32_t clapParamIndex(clap_id id);

// The extensions' tables, one file each.
extern const clap_plugin_audio_ports_t clapAudioPorts;
extern const clap_plugin_audio_ports_config_t clapAudioPortsConfig;
extern const clap_plugin_audio_ports_config_info_t clapAudioPortsConfigInfo;
extern const clap_plugin_params_t clapParams;
extern const clap_plugin_state_t clapState;
extern const clap_plugin_latency_t clapLatency;
extern const clap_plugin_tail_t clapTail;
extern const clap_plugin_preset_load_t clapPresetLoad;

// [audio thread] The process call (clap_process.cpp).
clap_process_status clapProcess(const clap_plugin_t* plugin, const clap_process_t* process);
