// SPDX-License-Identifier: MIT
// A CLAP module of the tests' own that writes down what its host does to it,
// one line per call, for the tests to read through hs1FixtureJournal(). Two
// parameters (ids 7 and 9), a stereo layout by default and a mono one, and a
// process that multiplies channel c by c + 1. Built in variants that no host
// may take: without clap_entry, for CLAP 0.9, with an init that fails.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <string>

#include "clap_abi.h"

#ifndef HS1_FIXTURE_MAJOR
// A build can set this beforehand; it goes into the version that the entry at the end of the file
// declares, and also picks the minor number there.
#define HS1_FIXTURE_MAJOR 1
#endif
#ifndef HS1_FIXTURE_INIT_FAILS
// Any nonzero value makes entryInit answer false, after the call has been written down.
#define HS1_FIXTURE_INIT_FAILS 0
#endif

namespace {

// Instances on several threads write to it at once.
std::mutex journalTurn;
// One journal for the whole loaded module: entry, factory and all instances append to it, and it
// only shrinks through hs1FixtureClear().
std::string journal;

// The caller builds the whole line first, so the lock covers a single append and lines from
// overlapping threads never mix.
void note(const std::string& line) {
    std::lock_guard<std::mutex> lock(journalTurn);
    journal += line + "\n";
}

// %g drops trailing zeros, so 44100.0 reads "44100" and -1.5 reads "-1.5"; std::to_string would
// give "44100.000000".
std::string number(double value) {
    char text[32];
    snprintf(text, sizeof text, "%g", value);
    return text;
}

struct Parameter {
    clap_id id;
    const char* name;
    const char* unit;
    double min, max, def;
};
// Ids differ from indices: index 1 has id 9, so a host that passes an index where an id belongs
// finds no parameter.
const Parameter parameters[2] = {{7, "Alpha", "Hz", 0, 10, 1}, {9, "Beta", "dB", -5, 5, 0}};

// Returns null for an unknown id, which the callers below turn into a false answer.
const Parameter* parameterOf(clap_id id) {
    for (const Parameter& parameter : parameters) {
        if (parameter.id == id) {
            return &parameter;
        }
    }
    return nullptr;
}

// Allocated by factoryCreate and freed by pluginDestroy. The layout in channels changes only
// through configSelect, and only while active is false.
struct Instance {
    clap_plugin_t plugin;
    uint32_t channels = 2;
    bool active = false;
};

Instance* instanceOf(const clap_plugin_t* plugin) {
    return static_cast<Instance*>(plugin->plugin_data);
}

// Every value event as "TIME:ID=VALUE", and anything else that is not what
// a host's global value event must be.
std::string eventsText(const clap_input_events_t* events) {
    std::string text;
    const uint32_t count = events->size(events);
    for (uint32_t i = 0; i < count; ++i) {
        const clap_event_header_t* header = events->get(events, i);
        // Checked before the copy below, because only a header that passes is the start of a whole
        // clap_event_param_value_t.
        if (header->size != sizeof(clap_event_param_value_t) ||
            header->space_id != CLAP_CORE_EVENT_SPACE_ID ||
            header->type != CLAP_EVENT_PARAM_VALUE) {
            text += " unexpected-event";
            continue;
        }
        clap_event_param_value_t event;
        memcpy(&event, header, sizeof event);
        // A global event has a null cookie and -1 in the other four fields. One that fails is
        // marked and still printed, as in " not-global 0:7=4".
        if (event.cookie || event.note_id != -1 || event.port_index != -1 || event.channel != -1 ||
            event.key != -1) {
            text += " not-global";
        }
        // Appended piece by piece: GCC 12 warns of a false overlap in " " + string.
        text += ' ';
        // Time 5, id 7 and value 0.5 give " 5:7=0.5"; the leading space separates it from whatever
        // stands before.
        text += std::to_string(header->time);
        text += ':';
        text += std::to_string(event.param_id);
        text += '=';
        text += number(event.value);
    }
    return text;
}

uint32_t paramsCount(const clap_plugin_t*) {
    return 2;
}

bool paramsInfo(const clap_plugin_t*, uint32_t index, clap_param_info_t* info) {
    if (index >= 2) {
        return false;
    }
    const Parameter& parameter = parameters[index];
    // Zeroing leaves the cookie null and the module path empty.
    memset(info, 0, sizeof *info);
    info->id = parameter.id;
    info->flags = CLAP_PARAM_IS_AUTOMATABLE;
    snprintf(info->name, sizeof info->name, "%s", parameter.name);
    info->min_value = parameter.min;
    info->max_value = parameter.max;
    info->default_value = parameter.def;
    return true;
}

// Answers the default whatever a host has sent: events and flushes go to the journal and no value
// is stored.
bool paramsValue(const clap_plugin_t*, clap_id id, double* value) {
    const Parameter* parameter = parameterOf(id);
    if (parameter) {
        *value = parameter->def;
    }
    return parameter;
}

// An unknown id ends the expression before text is written. Id 9 with -2.5 gives "-2.50 dB".
bool paramsToText(const clap_plugin_t*, clap_id id, double value, char* text, uint32_t size) {
    const Parameter* parameter = parameterOf(id);
    return parameter && snprintf(text, size, "%.2f %s", value, parameter->unit) > 0;
}

// strtod stops at the first character it cannot use, so "3.25 Hz" gives 3.25, while "Hz" leaves
// end at text and the answer is false.
bool paramsFromText(const clap_plugin_t*, clap_id id, const char* text, double* value) {
    char* end = nullptr;
    *value = strtod(text, &end);
    return parameterOf(id) && end != text;
}

void paramsFlush(const clap_plugin_t* plugin, const clap_input_events_t* in,
                 const clap_output_events_t*) {
    note(std::string("flush") + (instanceOf(plugin)->active ? " while active" : "") +
         eventsText(in));
}

const clap_plugin_params_t params = {paramsCount,  paramsInfo,     paramsValue,
                                     paramsToText, paramsFromText, paramsFlush};

uint32_t portsCount(const clap_plugin_t*, bool) {
    return 1;
}

// Input and output get the same answer. The channel count is read from the instance at each call,
// so it follows the last configSelect.
bool portsGet(const clap_plugin_t* plugin, uint32_t index, bool, clap_audio_port_info_t* info) {
    const uint32_t channels = instanceOf(plugin)->channels;
    memset(info, 0, sizeof *info);
    info->id = 0;
    snprintf(info->name, sizeof info->name, "Main");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = channels;
    info->port_type = channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
    // Pairs the port with id 0 on the other side, so a host may pass one buffer for both;
    // pluginProcess reads each sample before it overwrites it.
    info->in_place_pair = 0;
    return index == 0;
}

const clap_plugin_audio_ports_t audioPorts = {portsCount, portsGet};

uint32_t configCount(const clap_plugin_t*) {
    return 2;
}

bool configGet(const clap_plugin_t*, uint32_t index, clap_audio_ports_config_t* config) {
    if (index >= 2) {
        return false;
    }
    const uint32_t channels = index == 0 ? 2 : 1;
    memset(config, 0, sizeof *config);
    // The id equals the index, and configSelect relies on the same mapping: 0 is stereo, 1 is
    // mono.
    config->id = index;
    snprintf(config->name, sizeof config->name, "%s", index == 0 ? "Stereo" : "Mono");
    config->input_port_count = 1;
    config->output_port_count = 1;
    config->has_main_input = true;
    config->main_input_channel_count = channels;
    config->main_input_port_type = channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
    config->has_main_output = true;
    config->main_output_channel_count = channels;
    config->main_output_port_type = config->main_input_port_type;
    return true;
}

bool configSelect(const clap_plugin_t* plugin, clap_id id) {
    Instance* instance = instanceOf(plugin);
    // Written before the check, so a refused call shows in the journal too.
    note("select " + std::to_string(id) + (instance->active ? " while active" : ""));
    if (instance->active || id > 1) {
        return false;
    }
    instance->channels = id == 0 ? 2 : 1;
    return true;
}

const clap_plugin_audio_ports_config_t portsConfig = {configCount, configGet, configSelect};

bool pluginInit(const clap_plugin_t*) {
    note("plugin init");
    return true;
}

void pluginDestroy(const clap_plugin_t* plugin) {
    note("destroy");
    // The clap_plugin_t lies inside the instance, so the host's pointer ends here as well.
    delete instanceOf(plugin);
}

bool pluginActivate(const clap_plugin_t* plugin, double rate, uint32_t min, uint32_t max) {
    note("activate " + number(rate) + " " + std::to_string(min) + " " + std::to_string(max));
    // From here until pluginDeactivate, configSelect refuses and a flush is noted as "while
    // active".
    instanceOf(plugin)->active = true;
    return true;
}

void pluginDeactivate(const clap_plugin_t* plugin) {
    note("deactivate");
    instanceOf(plugin)->active = false;
}

bool pluginStart(const clap_plugin_t*) {
    note("start processing");
    return true;
}

void pluginStop(const clap_plugin_t*) {
    note("stop processing");
}

void pluginReset(const clap_plugin_t*) {
    note("reset");
}

clap_process_status pluginProcess(const clap_plugin_t* plugin, const clap_process_t* process) {
    const uint32_t channels = instanceOf(plugin)->channels;
    const clap_audio_buffer_t& in = process->audio_inputs[0];
    clap_audio_buffer_t& out = process->audio_outputs[0];
    // Notes the host's channel counts beside the instance's own, so a mismatch can be read. A
    // second block after one of 8 frames should show "at 8" when the host counts from 0.
    note("process " + std::to_string(process->frames_count) + " frames at " +
         std::to_string(process->steady_time) + ", " + std::to_string(in.channel_count) + " in " +
         std::to_string(out.channel_count) + " out of " + std::to_string(channels) + ":" +
         eventsText(process->in_events));
    for (uint32_t c = 0; c < channels; ++c) {
        for (uint32_t i = 0; i < process->frames_count; ++i) {
            // Channel 0 passes unchanged and channel 1 is doubled, so a right sample of 10 comes
            // out as 20 and swapped channels show. Events do not alter the sound.
            out.data32[c][i] = in.data32[c][i] * static_cast<float>(c + 1);
        }
    }
    return CLAP_PROCESS_CONTINUE;
}

const void* pluginExtension(const clap_plugin_t*, const char* id) {
    if (strcmp(id, CLAP_EXT_PARAMS) == 0) {
        return &params;
    }
    if (strcmp(id, CLAP_EXT_AUDIO_PORTS) == 0) {
        return &audioPorts;
    }
    if (strcmp(id, CLAP_EXT_AUDIO_PORTS_CONFIG) == 0) {
        return &portsConfig;
    }
    return nullptr;
}

void pluginOnMainThread(const clap_plugin_t*) {}

const char* const features[] = {"audio-effect", nullptr};
const clap_plugin_descriptor_t descriptor = {
    CLAP_VERSION, "org.example.fixture", "Fixture", "", "", "", "", "1.0", "", features};

uint32_t factoryCount(const clap_plugin_factory_t*) {
    return 1;
}

const clap_plugin_descriptor_t* factoryDescriptor(const clap_plugin_factory_t*, uint32_t index) {
    return index == 0 ? &descriptor : nullptr;
}

const clap_plugin_t* factoryCreate(const clap_plugin_factory_t*, const clap_host_t* host,
                                   const char* id) {
    // Noted before the id is compared, so a request for an unknown id is recorded as well.
    note(std::string("create ") + id + " for " + host->name);
    if (strcmp(id, descriptor.id) != 0) {
        return nullptr;
    }
    auto* instance = new Instance;
    // The second member is plugin_data, from which instanceOf finds the way back; without it no
    // later call could reach the instance.
    instance->plugin = {&descriptor,    instance,         pluginInit,      pluginDestroy,
                        pluginActivate, pluginDeactivate, pluginStart,     pluginStop,
                        pluginReset,    pluginProcess,    pluginExtension, pluginOnMainThread};
    return &instance->plugin;
}

const clap_plugin_factory_t factory = {factoryCount, factoryDescriptor, factoryCreate};

bool entryInit(const char* path) {
    note(std::string("init ") + path);
    return !HS1_FIXTURE_INIT_FAILS;
}

void entryDeinit() {
    note("deinit");
}

const void* entryFactory(const char* id) {
    return strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr;
}

} // namespace

// Read while no instance runs.
extern "C" const char* hs1FixtureJournal() {
    // Points into the live string, so the text must be copied before the next note or clear.
    return journal.c_str();
}

// Lets a test drop the lines of loading, such as "init", before the part it compares.
extern "C" void hs1FixtureClear() {
    std::lock_guard<std::mutex> lock(journalTurn);
    journal.clear();
}

// Its one export a host reads (the variant without it exports the same
// entry under another name); the fixture's functions are its others.
#ifdef HS1_FIXTURE_NO_ENTRY
#define HS1_FIXTURE_ENTRY hs1_fixture_entry
#else
#define HS1_FIXTURE_ENTRY clap_entry
#endif
// Major 1 declares 1.2.0 and major 0 declares 0.9.0. Written directly on the declaration, extern
// "C" also gives this const object external linkage, which a const at this scope would otherwise
// lack.
extern "C" const clap_plugin_entry_t HS1_FIXTURE_ENTRY = {
    {HS1_FIXTURE_MAJOR, HS1_FIXTURE_MAJOR == 1 ? 2u : 9u, 0}, entryInit, entryDeinit, entryFactory};
