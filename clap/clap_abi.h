// SPDX-License-Identifier: MIT
// The CLAP 1.2 binary interface as this plug-in and our hosts use it: the
// entry, the plug-in factory, the descriptor, the host and plug-in objects,
// processing and its events, the extensions an audio effect offers or calls
// back, and the preset discovery factory.
//
// Every struct is a plain C struct with natural alignment; every function
// pointer takes the struct that owns it as its first argument. Functions are
// plain C calls (Windows x64 has one convention, so none is spelled out).
// Layouts are the 64-bit ones (x86-64 and arm64 on Linux, Windows and macOS
// alike), checked by the static_asserts at the end.
//
// Each function says which thread calls it and in which state of the
// instance:
//   [any thread]    any thread, also at the same time as any other call
//   [main thread]   the one thread the instance lives on; may overlap process
//   [audio thread]  the processing role: one thread at a time per instance,
//                   never two audio-thread calls at once
//   [indexing]      preset discovery: one thread at a time per provider, any
//                   thread
//   & active / & inactive / & processing  the instance's state
#pragma once

#include <stddef.h>
#include <stdint.h>

// Fixes the memory shape of what passes between a CLAP host and a plug-in binary: structs of data
// and function pointers, the string ids that look them up, and their flag values. Nothing here
// runs apart from one version test. Control goes from the entry to a factory, from there to a
// plug-in object, and through its get_extension to further tables; the host object offers the same
// lookup the other way. An instance is initialised, activated and started before process, and
// unwound in reverse. Audio and events reach process through clap_process_t. The closing asserts
// stop the build when a checked layout moves.
typedef uint32_t clap_id;
// All 32 bits set, so ids counted up from 0 do not meet it. In a field such as in_place_pair it
// says that there is no such object.
inline constexpr clap_id CLAP_INVALID_ID = 0xFFFFFFFFu;
// Part of the binary layout, not a tunable limit: the array sits inside structs that the other
// side allocates. In clap_audio_port_info_t it puts flags at 4 + 256 = 260. The closing zero
// counts, which leaves 255 bytes of text.
inline constexpr uint32_t CLAP_NAME_SIZE = 256;
// Sizes the module path in clap_param_info_t, where min_value follows at 272 + 1024 = 1296.
inline constexpr uint32_t CLAP_PATH_SIZE = 1024;

// ---------------------------------------------------------------------------
// Version, entry, factory, descriptor

struct clap_version_t {
    // Three 4-byte numbers make 12 bytes with an alignment of 4, so a pointer member placed after
    // this struct starts at 16, behind 4 bytes of padding.
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};

// The version this side writes into its own clap_version members, in the order major, minor,
// revision.
inline constexpr clap_version_t CLAP_VERSION = {1, 2, 10};

// A host accepts any 1.x.y binary.
constexpr bool clap_version_is_compatible(clap_version_t v) {
    return v.major >= 1;
}

// The one exported symbol: a data object named clap_entry.
struct clap_plugin_entry_t {
    // Stands at offset 0 so that a host can read it from the exported object before it calls
    // anything, and turn down a binary whose function pointers it could not rely on.
    clap_version_t clap_version;
    // [any thread], never at the same time as another call into the module;
    // may be called again before deinit
    bool (*init)(const char* plugin_path);
    // [any thread], never at the same time as another call into the module
    void (*deinit)(void);
    // [any thread]
    const void* (*get_factory)(const char* factory_id);
};

// get_factory returns an untyped pointer, and this id alone tells the caller to read it as
// clap_plugin_factory_t; id and struct must stay paired. Compare ids by their characters: the
// host's copy of the string lives at another address.
inline constexpr const char* CLAP_PLUGIN_FACTORY_ID = "clap.plugin-factory";

// The factory's signatures name these types ahead of their definitions, and the types point at one
// another. Pointers need no more than the declaration.
struct clap_host_t;
struct clap_plugin_t;
struct clap_plugin_descriptor_t;

// Indices run from 0 to get_plugin_count() - 1, and the id in a descriptor is what create_plugin
// expects. The object that comes back is not ready yet: its init has still to be called, and
// lookups on the host wait until then.
struct clap_plugin_factory_t {
    // [any thread]
    uint32_t (*get_plugin_count)(const clap_plugin_factory_t* factory);
    // [any thread]
    const clap_plugin_descriptor_t* (*get_plugin_descriptor)(const clap_plugin_factory_t* factory,
                                                             uint32_t index);
    // [any thread]; calls nothing on the host
    const clap_plugin_t* (*create_plugin)(const clap_plugin_factory_t* factory,
                                          const clap_host_t* host, const char* plugin_id);
};

struct clap_plugin_descriptor_t {
    clap_version_t clap_version;
    // The key hosts store in their projects to find the plug-in again. Changing it in a later
    // release makes it a different plug-in to them.
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    // Free text for the plug-in's own release, unrelated to the interface version in clap_version.
    const char* version;
    const char* description;
    // No count travels with the list, so a reader walks it until the null; without that last entry
    // it would run past the array.
    const char* const* features; // ends with a null pointer
};

// ---------------------------------------------------------------------------
// Host and plug-in objects

struct clap_host_t {
    clap_version_t clap_version;
    // Belongs to the host. The plug-in hands the clap_host_t pointer back on each host call, and
    // the host finds its own state through this member.
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // [any thread], from the plug-in's init on
    const void* (*get_extension)(const clap_host_t* host, const char* extension_id);
    // [any thread]
    void (*request_restart)(const clap_host_t* host);
    // [any thread]
    void (*request_process)(const clap_host_t* host);
    // [any thread]
    void (*request_callback)(const clap_host_t* host);
};

struct clap_process_t;

// The benchmark shows a whole life: init, select of a port configuration while inactive,
// activate(48000.0, 1, block), start_processing, many process calls, stop_processing, deactivate,
// destroy. The max_frames_count given to activate bounds the frames_count of later process calls,
// so memory that depends on the block size can be obtained there and not on the audio thread.
struct clap_plugin_t {
    const clap_plugin_descriptor_t* desc;
    // The plug-in's own instance state. The functions take a const clap_plugin_t, but that const
    // covers the pointer stored here and not what it points at, so process and the setters can
    // still change the state.
    void* plugin_data;
    // [main thread] once after creation
    bool (*init)(const clap_plugin_t* plugin);
    // [main thread & inactive]
    void (*destroy)(const clap_plugin_t* plugin);
    // [main thread & inactive]
    bool (*activate)(const clap_plugin_t* plugin, double sample_rate, uint32_t min_frames_count,
                     uint32_t max_frames_count);
    // [main thread & active]
    void (*deactivate)(const clap_plugin_t* plugin);
    // [audio thread & active & not processing]
    bool (*start_processing)(const clap_plugin_t* plugin);
    // [audio thread & active & processing]
    void (*stop_processing)(const clap_plugin_t* plugin);
    // [audio thread & active]
    void (*reset)(const clap_plugin_t* plugin);
    // [audio thread & active & processing]
    int32_t (*process)(const clap_plugin_t* plugin, const clap_process_t* process);
    // [any thread]
    const void* (*get_extension)(const clap_plugin_t* plugin, const char* id);
    // [main thread]
    void (*on_main_thread)(const clap_plugin_t* plugin);
};

// ---------------------------------------------------------------------------
// Processing

typedef int32_t clap_process_status;
// Zero means failure here, so a status must not be read as a bool with the other values as errors.
// The host discards the output of such a block.
inline constexpr clap_process_status CLAP_PROCESS_ERROR = 0;
inline constexpr clap_process_status CLAP_PROCESS_CONTINUE = 1;
// Leaves the decision to the host: it goes on calling while the output is not quiet.
inline constexpr clap_process_status CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2;
// Points the host to the tail extension for how long the sound goes on after the input has ended.
inline constexpr clap_process_status CLAP_PROCESS_TAIL = 3;
// Nothing more to render until a new event arrives or the input changes, so the host may stop
// calling.
inline constexpr clap_process_status CLAP_PROCESS_SLEEP = 4;

// clap_process_t holds pointers to these, and they are defined further down with the other events.
struct clap_event_transport_t;
struct clap_input_events_t;
struct clap_output_events_t;

// One port, not one channel. The benchmark's mono port is {inputs, nullptr, 1, 0, 0}: 32-bit data,
// one channel, no latency, no constant channel.
struct clap_audio_buffer_t {
    // An array of channel_count channel pointers, so frame i of channel c is data32[c][i].
    float** data32;
    // The 64-bit counterpart, for ports that declared CLAP_AUDIO_PORT_SUPPORTS_64BITS. The pointer
    // that is not in use is null, as in the benchmark, so test which one is set before reading.
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    // Bit c says that channel c holds one value through the whole block; a stereo port with both
    // channels constant has 3. It is a hint: the samples are still there to be read, and 0 claims
    // nothing.
    uint64_t constant_mask;
};

struct clap_process_t {
    // A running sample counter from the host, or -1 when it has none, as in the benchmark. Signed
    // for that reason.
    int64_t steady_time;
    // Frames per channel, the same for each port of the call. Event times are positions within
    // this count.
    uint32_t frames_count;
    const clap_event_transport_t* transport; // may be null
    // Has audio_inputs_count entries, one per port; the number of channels is inside each entry.
    const clap_audio_buffer_t* audio_inputs;
    // Not const, unlike the inputs, because the plug-in reports back through it, for instance in
    // constant_mask.
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    // In order of time, so a plug-in can walk the list once and cut the block where values change.
    // With 32 frames and one event at 16 it runs frames 0 to 15, takes the value, then runs 16 to
    // 31.
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
};

// ---------------------------------------------------------------------------
// Events

inline constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;
// Bits for clap_event_header_t::flags. This one marks an event made by the user at that moment,
// such as a turned knob, as opposed to one played back from the project.
inline constexpr uint32_t CLAP_EVENT_IS_LIVE = 1u << 0;
// Asks the host to leave the event out of what it records as automation.
inline constexpr uint32_t CLAP_EVENT_DONT_RECORD = 1u << 1;

// The numbers are the binary format itself and have meaning only together with
// CLAP_CORE_EVENT_SPACE_ID; another space may use the same numbers for other events.
inline constexpr uint16_t CLAP_EVENT_NOTE_ON = 0;
inline constexpr uint16_t CLAP_EVENT_NOTE_OFF = 1;
inline constexpr uint16_t CLAP_EVENT_NOTE_CHOKE = 2;
inline constexpr uint16_t CLAP_EVENT_NOTE_END = 3;
inline constexpr uint16_t CLAP_EVENT_NOTE_EXPRESSION = 4;
// Sets the parameter's value, with clap_event_param_value_t as the event.
inline constexpr uint16_t CLAP_EVENT_PARAM_VALUE = 5;
// Carries an offset on top of the value and leaves the value itself alone, with
// clap_event_param_mod_t as the event.
inline constexpr uint16_t CLAP_EVENT_PARAM_MOD = 6;
// Begin and end enclose one user gesture on a parameter, which lets the host tell a knob being
// held from a finished change.
inline constexpr uint16_t CLAP_EVENT_PARAM_GESTURE_BEGIN = 7;
inline constexpr uint16_t CLAP_EVENT_PARAM_GESTURE_END = 8;
inline constexpr uint16_t CLAP_EVENT_TRANSPORT = 9;
inline constexpr uint16_t CLAP_EVENT_MIDI = 10;
inline constexpr uint16_t CLAP_EVENT_MIDI_SYSEX = 11;
inline constexpr uint16_t CLAP_EVENT_MIDI2 = 12;

// Comes first in each event struct, so a pointer to the header is also a pointer to the event. A
// reader checks space_id, then type, and casts only after both match; the list hands out nothing
// but header pointers.
struct clap_event_header_t {
    // Lets a reader copy or step over an event whose type it does not know. The benchmark sets it
    // to sizeof event, 56 for a parameter value.
    uint32_t size; // of the whole event, header included
    uint32_t time; // frame in the block
    // Check this before type, since type numbers are unique only within one space.
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
};

struct clap_event_param_value_t {
    clap_event_header_t header;
    clap_id param_id;
    // The pointer the plug-in gave out in clap_param_info_t for this parameter, handed back to
    // spare a search by id. When it is null, param_id has to do the work.
    void* cookie; // may be null
    // This and the next three narrow the event to one voice, and -1 in a field matches whatever is
    // there. The benchmark sets the four to -1, which addresses the parameter as a whole.
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    // Starts at 48: key ends at 42, and 6 bytes of padding bring the double to its alignment.
    // Plain means in the parameter's own range between min_value and max_value, not scaled to
    // 0..1.
    double value; // plain
};

// Has the same offsets as clap_event_param_value_t, so the type number in the header is what tells
// the two apart.
struct clap_event_param_mod_t {
    clap_event_header_t header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    // Added to the current value, in plain units: with a value of 1000 and an amount of 200 the
    // plug-in renders 1200, while the stored value stays 1000. A new amount replaces the former
    // one and does not add to it.
    double amount;
};

// Carries no value, just the parameter. Without a pointer or double it has an alignment of 4 and
// ends at 20 bytes.
struct clap_event_param_gesture_t {
    clap_event_header_t header;
    clap_id param_id;
};

struct clap_event_note_t {
    clap_event_header_t header;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    // From 0 to 1, for note on and note off alike.
    double velocity;
};

// Reaches the plug-in as clap_process_t::transport for the start of the block, or as an event in
// the list when something changes inside it.
struct clap_event_transport_t {
    clap_event_header_t header;
    // Separate from header.flags: these bits say which of the following members carry information,
    // so read them before the tempo, the positions or the time signature.
    uint32_t flags;
    // Fixed point with 2^31 units to the beat, so that positions add up without rounding: beat 4
    // is 4 * 2147483648 = 8589934592. The members in seconds use the same scale.
    int64_t song_pos_beats;
    int64_t song_pos_seconds;
    double tempo;
    // Change of tempo per sample, valid until the next transport information.
    double tempo_inc;
    int64_t loop_start_beats;
    int64_t loop_end_beats;
    int64_t loop_start_seconds;
    int64_t loop_end_seconds;
    // Position in beats at which the current bar starts, in the fixed-point scale of
    // song_pos_beats.
    int64_t bar_start;
    int32_t bar_number;
    uint16_t tsig_num;
    uint16_t tsig_denom;
};

// Lists belong to the host and are valid only within the call that hands
// them over (process or params flush), on that call's thread.
struct clap_input_events_t {
    // For the owner of the list. The benchmark stores its OneEvent here, and its size and get
    // functions, which capture nothing, recover it from list->ctx.
    void* ctx;
    uint32_t (*size)(const clap_input_events_t* list);
    const clap_event_header_t* (*get)(const clap_input_events_t* list, uint32_t index);
};

// The plug-in's way to tell the host of changes it made itself, such as a moved control. try_push
// returns false when the event was not taken, so its result decides whether to offer the event
// again.
struct clap_output_events_t {
    void* ctx;
    bool (*try_push)(const clap_output_events_t* list, const clap_event_header_t* event);
};

// ---------------------------------------------------------------------------
// Audio ports

inline constexpr const char* CLAP_EXT_AUDIO_PORTS = "clap.audio-ports";
// Port types are compared as strings, not as pointers.
inline constexpr const char* CLAP_PORT_MONO = "mono";
inline constexpr const char* CLAP_PORT_STEREO = "stereo";

// Marks the main port of its direction, which is the one at index 0.
inline constexpr uint32_t CLAP_AUDIO_PORT_IS_MAIN = 1u << 0;
// Without this bit the host leaves data64 unused for the port. PREFERS states a wish on top of it
// and has no meaning alone.
inline constexpr uint32_t CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1u << 1;
inline constexpr uint32_t CLAP_AUDIO_PORT_PREFERS_64BITS = 1u << 2;
// Ties the ports that carry this bit together: the host gives them the same sample size, all
// 32-bit or all 64-bit.
inline constexpr uint32_t CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1u << 3;

// Names can be read again at once; the other rescan flags describe changes to the port layout and
// need a deactivated plug-in.
inline constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_NAMES = 1u << 0;
inline constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_FLAGS = 1u << 1;
inline constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_CHANNEL_COUNT = 1u << 2;
inline constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_PORT_TYPE = 1u << 3;
inline constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_IN_PLACE_PAIR = 1u << 4;
inline constexpr uint32_t CLAP_AUDIO_PORTS_RESCAN_LIST = 1u << 5;

struct clap_audio_port_info_t {
    // Stays with the port while its index may change, so hosts keep connections by id.
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    // Must agree with port_type: 1 for CLAP_PORT_MONO, 2 for CLAP_PORT_STEREO.
    uint32_t channel_count;
    const char* port_type; // static storage
    // The id of the port on the other side with which the host may share one buffer, or
    // CLAP_INVALID_ID when input and output must be separate. With a shared buffer, writing an
    // output frame overwrites the input frame at that place.
    clap_id in_place_pair;
};

// Inputs and outputs are numbered separately, each from 0 to count - 1. get fills a struct the
// caller owns and returns false when there is nothing to describe.
struct clap_plugin_audio_ports_t {
    // [main thread]
    uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
    // [main thread]
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input,
                clap_audio_port_info_t* info);
};

// The plug-in asks is_rescan_flag_supported first and then passes the flags joined by OR to
// rescan.
struct clap_host_audio_ports_t {
    // [main thread]
    bool (*is_rescan_flag_supported)(const clap_host_t* host, uint32_t flag);
    // [main thread]
    void (*rescan)(const clap_host_t* host, uint32_t flags);
};

// ---------------------------------------------------------------------------
// Audio ports configurations

inline constexpr const char* CLAP_EXT_AUDIO_PORTS_CONFIG = "clap.audio-ports-config";
// The number after the slash is part of the id: a changed table gets a new string, and a lookup of
// an id the other side does not know yields null.
inline constexpr const char* CLAP_EXT_AUDIO_PORTS_CONFIG_INFO = "clap.audio-ports-config-info/1";
// The draft's name for the same table, for hosts that ask by the older string. Both ids go with
// clap_plugin_audio_ports_config_info_t.
inline constexpr const char* CLAP_EXT_AUDIO_PORTS_CONFIG_INFO_COMPAT =
    "clap.audio-ports-config-info/draft-0";

struct clap_audio_ports_config_t {
    // What select takes, which is not the index given to get. The benchmark picks its mono layout
    // with select(plugin, 1).
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t input_port_count;
    uint32_t output_port_count;
    // When false, the channel count and port type below describe nothing. The bool takes one byte
    // at 268, and 3 bytes of padding put the count at 272.
    bool has_main_input;
    uint32_t main_input_channel_count;
    const char* main_input_port_type;
    bool has_main_output;
    uint32_t main_output_channel_count;
    const char* main_output_port_type;
};

// A host lists the layouts with count and get, then applies one with select. That changes how many
// channels process will find, so it comes before activate, and port information read earlier is
// out of date afterwards.
struct clap_plugin_audio_ports_config_t {
    // [main thread]
    uint32_t (*count)(const clap_plugin_t* plugin);
    // [main thread]
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config);
    // [main thread & inactive]
    bool (*select)(const clap_plugin_t* plugin, clap_id config_id);
};

// Answers for the ports of a configuration that is not selected, so a host can compare layouts
// without switching between them.
struct clap_plugin_audio_ports_config_info_t {
    // [main thread]
    clap_id (*current_config)(const clap_plugin_t* plugin);
    // [main thread]
    bool (*get)(const clap_plugin_t* plugin, clap_id config_id, uint32_t port_index, bool is_input,
                clap_audio_port_info_t* info);
};

struct clap_host_audio_ports_config_t {
    // [main thread]
    void (*rescan)(const clap_host_t* host);
};

inline constexpr const char* CLAP_EXT_CONFIGURABLE_AUDIO_PORTS = "clap.configurable-audio-ports/1";
inline constexpr const char* CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT =
    "clap.configurable-audio-ports.draft1";

// One wish for one port. A host passes several together, for example a stereo main input and a
// stereo main output.
struct clap_audio_port_configuration_request_t {
    bool is_input;
    uint32_t port_index;
    uint32_t channel_count;
    const char* port_type;
    // Its meaning depends on port_type; mono and stereo need no details, and it is null for them.
    const void* port_details;
};

// can_apply_configuration answers without changing anything. apply_configuration takes the
// requests as one unit: after false the former layout still holds, so a plug-in checks the whole
// list before it changes a port.
struct clap_plugin_configurable_audio_ports_t {
    // [main thread & inactive]
    bool (*can_apply_configuration)(const clap_plugin_t* plugin,
                                    const clap_audio_port_configuration_request_t* requests,
                                    uint32_t request_count);
    // [main thread & inactive]
    bool (*apply_configuration)(const clap_plugin_t* plugin,
                                const clap_audio_port_configuration_request_t* requests,
                                uint32_t request_count);
};

// ---------------------------------------------------------------------------
// Parameters

inline constexpr const char* CLAP_EXT_PARAMS = "clap.params";

// The value is a whole number; a double that arrives in between is cut to its integer part.
inline constexpr uint32_t CLAP_PARAM_IS_STEPPED = 1u << 0;
inline constexpr uint32_t CLAP_PARAM_IS_PERIODIC = 1u << 1;
inline constexpr uint32_t CLAP_PARAM_IS_HIDDEN = 1u << 2;
inline constexpr uint32_t CLAP_PARAM_IS_READONLY = 1u << 3;
// Marks the one parameter with which the host bypasses the plug-in. It is stepped as well, with 0
// for normal operation and 1 for bypass.
inline constexpr uint32_t CLAP_PARAM_IS_BYPASS = 1u << 4;
// Lets the host record and play back changes. The PER_ flags below refine it to notes, keys,
// channels or ports and are set along with it, for example 0x20 | 0x40 = 0x60 for automation per
// note.
inline constexpr uint32_t CLAP_PARAM_IS_AUTOMATABLE = 1u << 5;
inline constexpr uint32_t CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1u << 6;
inline constexpr uint32_t CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1u << 7;
inline constexpr uint32_t CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1u << 8;
inline constexpr uint32_t CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1u << 9;
// The same scheme for CLAP_EVENT_PARAM_MOD: the base bit first, then the finer targets.
inline constexpr uint32_t CLAP_PARAM_IS_MODULATABLE = 1u << 10;
inline constexpr uint32_t CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1u << 11;
inline constexpr uint32_t CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1u << 12;
inline constexpr uint32_t CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1u << 13;
inline constexpr uint32_t CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1u << 14;
// Changes must reach the plug-in through process, so the host has to have it processing before a
// new value can take effect.
inline constexpr uint32_t CLAP_PARAM_REQUIRES_PROCESS = 1u << 15;
// Goes with CLAP_PARAM_IS_STEPPED: the host asks value_to_text for each whole number to build a
// list of choices.
inline constexpr uint32_t CLAP_PARAM_IS_ENUM = 1u << 16;

// The values changed outside of events, for instance after a preset was loaded, so the host reads
// them again with get_value.
inline constexpr uint32_t CLAP_PARAM_RESCAN_VALUES = 1u << 0;
inline constexpr uint32_t CLAP_PARAM_RESCAN_TEXT = 1u << 1;
inline constexpr uint32_t CLAP_PARAM_RESCAN_INFO = 1u << 2;
// For changes that the narrower flags do not cover, such as added or removed parameters; the
// plug-in has to be inactive.
inline constexpr uint32_t CLAP_PARAM_RESCAN_ALL = 1u << 3;

// Says what clear removes from the host's project for one parameter: automation, modulation or
// everything that refers to it.
inline constexpr uint32_t CLAP_PARAM_CLEAR_ALL = 1u << 0;
inline constexpr uint32_t CLAP_PARAM_CLEAR_AUTOMATIONS = 1u << 1;
inline constexpr uint32_t CLAP_PARAM_CLEAR_MODULATIONS = 1u << 2;

struct clap_param_info_t {
    // Projects store automation under this id, so it must stay the same across releases; the index
    // may change.
    clap_id id;
    uint32_t flags;
    // Returned by the host in the events for this parameter. It has to stay valid until the host
    // is told to read the parameter information again.
    void* cookie;
    char name[CLAP_NAME_SIZE];
    // A path with slashes, such as "Filter/High", by which hosts group parameters.
    char module[CLAP_PATH_SIZE];
    // The range is in plain units, the same as in events, get_value and value_to_text, and
    // default_value lies within it.
    double min_value;
    double max_value;
    double default_value;
};

// Indices serve get_info alone; the other functions take the id. value_to_text writes at most
// out_buffer_capacity bytes, the closing zero included. flush applies the same events as process,
// but without audio, and does not overlap with it, so the two can share one intake routine.
struct clap_plugin_params_t {
    // [main thread]
    uint32_t (*count)(const clap_plugin_t* plugin);
    // [main thread]
    bool (*get_info)(const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* info);
    // [main thread], also during process
    bool (*get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    // [main thread]
    bool (*value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value,
                          char* out_buffer, uint32_t out_buffer_capacity);
    // [main thread]
    bool (*text_to_value)(const clap_plugin_t* plugin, clap_id param_id,
                          const char* param_value_text, double* out_value);
    // [audio thread & active & not processing] or [main thread & inactive]
    void (*flush)(const clap_plugin_t* plugin, const clap_input_events_t* in,
                  const clap_output_events_t* out);
};

// After request_flush the host follows with either a flush or a process call. That is how a value
// changed in the plug-in's window reaches the host while no audio runs.
struct clap_host_params_t {
    // [main thread]
    void (*rescan)(const clap_host_t* host, uint32_t flags);
    // [main thread]
    void (*clear)(const clap_host_t* host, clap_id param_id, uint32_t flags);
    // [any thread but audio]
    void (*request_flush)(const clap_host_t* host);
};

// ---------------------------------------------------------------------------
// State

inline constexpr const char* CLAP_EXT_STATE = "clap.state";

// Streams may move fewer bytes than asked. read returns 0 at the end and -1
// on an error; write returns -1 on an error. Called within state save/load.
struct clap_istream_t {
    void* ctx;
    // A short count is no error, so the caller loops: 100 bytes asked and 60 returned leaves 40 to
    // fetch at buffer + 60. The loop ends at 0 or at a negative result.
    int64_t (*read)(const clap_istream_t* stream, void* buffer, uint64_t size);
};

struct clap_ostream_t {
    void* ctx;
    // Returns the bytes taken, so a partial write goes on from that point, as with read.
    int64_t (*write)(const clap_ostream_t* stream, const void* buffer, uint64_t size);
};

// save and load must understand each other across releases, because the bytes end up in saved
// projects. Both may overlap with process, so values pass between the threads without either of
// them reading one half written.
struct clap_plugin_state_t {
    // [main thread], also during process
    bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
    // [main thread], also during process
    bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
};

// Tells the host that the state differs from what it last saved. Parameter changes reported by
// events imply this already.
struct clap_host_state_t {
    // [main thread]
    void (*mark_dirty)(const clap_host_t* host);
};

// ---------------------------------------------------------------------------
// Latency, tail, log, thread check, note ports

inline constexpr const char* CLAP_EXT_LATENCY = "clap.latency";
inline constexpr const char* CLAP_EXT_TAIL = "clap.tail";
inline constexpr const char* CLAP_EXT_LOG = "clap.log";
inline constexpr const char* CLAP_EXT_THREAD_CHECK = "clap.thread-check";
inline constexpr const char* CLAP_EXT_NOTE_PORTS = "clap.note-ports";

// In samples, and constant while the plug-in is active; a new value takes a deactivation and a
// fresh activate.
struct clap_plugin_latency_t {
    // [main thread & being activated or active]
    uint32_t (*get)(const clap_plugin_t* plugin);
};

struct clap_host_latency_t {
    // [main thread] within activate only
    void (*changed)(const clap_host_t* host);
};

// In samples. Values from INT32_MAX up stand for a tail without end.
struct clap_plugin_tail_t {
    // [main thread or audio thread]
    uint32_t (*get)(const clap_plugin_t* plugin);
};

struct clap_host_tail_t {
    // [audio thread]
    void (*changed)(const clap_host_t* host);
};

// Ascending severity up to FATAL. The two MISBEHAVING values name the side that broke the contract
// and are no step above it.
typedef int32_t clap_log_severity;
inline constexpr clap_log_severity CLAP_LOG_DEBUG = 0;
inline constexpr clap_log_severity CLAP_LOG_INFO = 1;
inline constexpr clap_log_severity CLAP_LOG_WARNING = 2;
inline constexpr clap_log_severity CLAP_LOG_ERROR = 3;
inline constexpr clap_log_severity CLAP_LOG_FATAL = 4;
inline constexpr clap_log_severity CLAP_LOG_HOST_MISBEHAVING = 5;
inline constexpr clap_log_severity CLAP_LOG_PLUGIN_MISBEHAVING = 6;

struct clap_host_log_t {
    // [any thread]
    void (*log)(const clap_host_t* host, clap_log_severity severity, const char* msg);
};

struct clap_host_thread_check_t {
    // [any thread]
    bool (*is_main_thread)(const clap_host_t* host);
    // [any thread]
    bool (*is_audio_thread)(const clap_host_t* host);
};

// Describes a port for notes, which carries events and no audio, so there is no channel count.
struct clap_note_port_info_t {
    clap_id id;
    // A bit mask, while preferred_dialect holds exactly one of the bits set here.
    uint32_t supported_dialects;
    uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
};

struct clap_plugin_note_ports_t {
    // [main thread]
    uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
    // [main thread]
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input,
                clap_note_port_info_t* info);
};

struct clap_host_note_ports_t {
    // [main thread]
    uint32_t (*supported_dialects)(const clap_host_t* host);
    // [main thread]
    void (*rescan)(const clap_host_t* host, uint32_t flags);
};

// ---------------------------------------------------------------------------
// Preset discovery (a factory of the module, no instance needed) and preset
// load (an extension of an instance)

inline constexpr const char* CLAP_PRESET_DISCOVERY_FACTORY_ID = "clap.preset-discovery-factory/2";
// The same factory under its draft name; clap_preset_discovery_factory_t serves both strings.
inline constexpr const char* CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT =
    "clap.preset-discovery-factory/draft-2";
inline constexpr const char* CLAP_EXT_PRESET_LOAD = "clap.preset-load/2";
inline constexpr const char* CLAP_EXT_PRESET_LOAD_COMPAT = "clap.preset-load.draft/2";

typedef uint64_t clap_timestamp;
// Zero is reserved for a time that is not known. Other values count seconds since the start of
// 1970 UTC.
inline constexpr clap_timestamp CLAP_TIMESTAMP_UNKNOWN = 0;

// The kind decides how location is read: FILE comes with a path, PLUGIN means presets inside the
// plug-in binary and comes with a null location.
inline constexpr uint32_t CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0;
inline constexpr uint32_t CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1;
inline constexpr uint32_t CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1u << 0;
inline constexpr uint32_t CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1u << 1;
inline constexpr uint32_t CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1u << 2;
inline constexpr uint32_t CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1u << 3;

// Names a plug-in across formats. With "clap" as abi, id is the one from clap_plugin_descriptor_t.
struct clap_universal_plugin_id_t {
    const char* abi; // "clap"
    const char* id;
};

struct clap_preset_discovery_location_t {
    uint32_t flags;
    const char* name;
    uint32_t kind;
    const char* location; // null for the plug-in kind
};

struct clap_preset_discovery_filetype_t {
    const char* name;
    const char* description;
    // Written without the dot.
    const char* file_extension;
};

// A named group of presets. A preset joins it when set_soundpack_id receives the same id.
struct clap_preset_discovery_soundpack_t {
    uint32_t flags;
    const char* id;
    const char* name;
    const char* description;
    const char* homepage_url;
    const char* vendor;
    const char* image_path;
    clap_timestamp release_timestamp;
};

// Filled by the host; valid only within get_metadata, on its thread.
struct clap_preset_discovery_metadata_receiver_t {
    // For the host; the provider passes the receiver back unchanged.
    void* receiver_data;
    void (*on_error)(const clap_preset_discovery_metadata_receiver_t* receiver, int32_t os_error,
                     const char* error_message);
    // Opens a preset, and the setters below describe it until the next begin_preset. When it
    // returns false the provider stops. load_key tells apart several presets in one location and
    // comes back later in from_location.
    bool (*begin_preset)(const clap_preset_discovery_metadata_receiver_t* receiver,
                         const char* name, const char* load_key);
    void (*add_plugin_id)(const clap_preset_discovery_metadata_receiver_t* receiver,
                          const clap_universal_plugin_id_t* plugin_id);
    void (*set_soundpack_id)(const clap_preset_discovery_metadata_receiver_t* receiver,
                             const char* soundpack_id);
    // Replaces, for this preset, the flags that it would take over from its location.
    void (*set_flags)(const clap_preset_discovery_metadata_receiver_t* receiver, uint32_t flags);
    void (*add_creator)(const clap_preset_discovery_metadata_receiver_t* receiver,
                        const char* creator);
    void (*set_description)(const clap_preset_discovery_metadata_receiver_t* receiver,
                            const char* description);
    void (*set_timestamps)(const clap_preset_discovery_metadata_receiver_t* receiver,
                           clap_timestamp creation_time, clap_timestamp modification_time);
    void (*add_feature)(const clap_preset_discovery_metadata_receiver_t* receiver,
                        const char* feature);
    void (*add_extra_info)(const clap_preset_discovery_metadata_receiver_t* receiver,
                           const char* key, const char* value);
};

// Filled by the host; called by the provider from its init on, [indexing].
struct clap_preset_discovery_indexer_t {
    // The provider may look at this and call the functions below once its own init runs; create
    // leaves the indexer alone.
    clap_version_t clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    // The three declare functions belong in the provider's init: they tell the host where to
    // search before it asks for metadata.
    bool (*declare_filetype)(const clap_preset_discovery_indexer_t* indexer,
                             const clap_preset_discovery_filetype_t* filetype);
    bool (*declare_location)(const clap_preset_discovery_indexer_t* indexer,
                             const clap_preset_discovery_location_t* location);
    bool (*declare_soundpack)(const clap_preset_discovery_indexer_t* indexer,
                              const clap_preset_discovery_soundpack_t* soundpack);
    const void* (*get_extension)(const clap_preset_discovery_indexer_t* indexer,
                                 const char* extension_id);
};

struct clap_preset_discovery_provider_descriptor_t {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
};

// init declares locations to the indexer. The host then walks them and calls get_metadata for what
// it finds, and the provider answers through the receiver during that call. destroy ends the
// object.
struct clap_preset_discovery_provider_t {
    const clap_preset_discovery_provider_descriptor_t* desc;
    void* provider_data;
    // [indexing]
    bool (*init)(const clap_preset_discovery_provider_t* provider);
    // [indexing]
    void (*destroy)(const clap_preset_discovery_provider_t* provider);
    // [indexing]
    bool (*get_metadata)(const clap_preset_discovery_provider_t* provider, uint32_t location_kind,
                         const char* location,
                         const clap_preset_discovery_metadata_receiver_t* metadata_receiver);
    // [indexing]
    const void* (*get_extension)(const clap_preset_discovery_provider_t* provider,
                                 const char* extension_id);
};

// Reached through the entry's get_factory, so presets can be listed without creating a plug-in.
struct clap_preset_discovery_factory_t {
    // [any thread]
    uint32_t (*count)(const clap_preset_discovery_factory_t* factory);
    // [any thread]
    const clap_preset_discovery_provider_descriptor_t* (*get_descriptor)(
        const clap_preset_discovery_factory_t* factory, uint32_t index);
    // [any thread]; calls nothing on the indexer
    const clap_preset_discovery_provider_t* (*create)(
        const clap_preset_discovery_factory_t* factory,
        const clap_preset_discovery_indexer_t* indexer, const char* provider_id);
};

// Takes the location kind, location and load key that discovery reported. A plug-in that has
// loaded the preset reports the same three through clap_host_preset_load_t::loaded.
struct clap_plugin_preset_load_t {
    // [main thread], also during process
    bool (*from_location)(const clap_plugin_t* plugin, uint32_t location_kind, const char* location,
                          const char* load_key);
};

struct clap_host_preset_load_t {
    // [main thread]
    void (*on_error)(const clap_host_t* host, uint32_t location_kind, const char* location,
                     const char* load_key, int32_t os_error, const char* msg);
    // [main thread]
    void (*loaded)(const clap_host_t* host, uint32_t location_kind, const char* location,
                   const char* load_key);
};

// ---------------------------------------------------------------------------
// 64-bit layouts (the same on every target we build for)

static_assert(sizeof(void*) == 8 && sizeof(bool) == 1 && sizeof(double) == 8);
// The 12 bytes have no tail padding; the structs that begin with a version depend on this for
// their first pointer at 16.
static_assert(sizeof(clap_version_t) == 12 && alignof(clap_version_t) == 4);
static_assert(sizeof(clap_plugin_entry_t) == 40 && offsetof(clap_plugin_entry_t, init) == 16 &&
              offsetof(clap_plugin_entry_t, get_factory) == 32);
static_assert(sizeof(clap_plugin_factory_t) == 24 &&
              offsetof(clap_plugin_factory_t, create_plugin) == 16);
static_assert(sizeof(clap_plugin_descriptor_t) == 88 &&
              offsetof(clap_plugin_descriptor_t, id) == 16 &&
              offsetof(clap_plugin_descriptor_t, features) == 80);
// 16 bytes for the version with its padding and nine pointers of 8 bytes: 16 + 72 = 88.
static_assert(sizeof(clap_host_t) == 88 && offsetof(clap_host_t, host_data) == 16 &&
              offsetof(clap_host_t, get_extension) == 56 &&
              offsetof(clap_host_t, request_callback) == 80);
// Twelve pointers, 12 * 8 = 96. The benchmark's calls go through these slots, so a member added in
// the middle would make them reach the wrong function.
static_assert(sizeof(clap_plugin_t) == 96 && offsetof(clap_plugin_t, init) == 16 &&
              offsetof(clap_plugin_t, process) == 72 &&
              offsetof(clap_plugin_t, get_extension) == 80 &&
              offsetof(clap_plugin_t, on_main_thread) == 88);
// frames_count ends at 12 and transport needs a multiple of 8, hence 16. The two port counts share
// the 8 bytes from 40 to 47.
static_assert(sizeof(clap_process_t) == 64 && offsetof(clap_process_t, frames_count) == 8 &&
              offsetof(clap_process_t, transport) == 16 &&
              offsetof(clap_process_t, audio_inputs_count) == 40 &&
              offsetof(clap_process_t, in_events) == 48 &&
              offsetof(clap_process_t, out_events) == 56);
static_assert(sizeof(clap_audio_buffer_t) == 32 &&
              offsetof(clap_audio_buffer_t, channel_count) == 16 &&
              offsetof(clap_audio_buffer_t, latency) == 20 &&
              offsetof(clap_audio_buffer_t, constant_mask) == 24);
static_assert(sizeof(clap_event_header_t) == 16 && offsetof(clap_event_header_t, space_id) == 8 &&
              offsetof(clap_event_header_t, type) == 10 &&
              offsetof(clap_event_header_t, flags) == 12);
static_assert(sizeof(clap_event_param_value_t) == 56 &&
              offsetof(clap_event_param_value_t, param_id) == 16 &&
              offsetof(clap_event_param_value_t, cookie) == 24 &&
              offsetof(clap_event_param_value_t, note_id) == 32 &&
              offsetof(clap_event_param_value_t, port_index) == 36 &&
              offsetof(clap_event_param_value_t, channel) == 38 &&
              offsetof(clap_event_param_value_t, key) == 40 &&
              offsetof(clap_event_param_value_t, value) == 48);
static_assert(sizeof(clap_event_param_mod_t) == 56 &&
              offsetof(clap_event_param_mod_t, amount) == 48);
// The transport event is 16 for the header, 8 for flags and padding, nine 8-byte members and 8 for
// the bar number and time signature: 16 + 8 + 72 + 8 = 104.
static_assert(sizeof(clap_event_param_gesture_t) == 20 && sizeof(clap_event_transport_t) == 104 &&
              sizeof(clap_event_note_t) == 40);
static_assert(sizeof(clap_input_events_t) == 24 && offsetof(clap_input_events_t, get) == 16 &&
              sizeof(clap_output_events_t) == 16 && offsetof(clap_output_events_t, try_push) == 8);
// The name starts right after the 4-byte id. in_place_pair ends at 284, and 4 bytes at the end
// round the size up to 288, a multiple of the pointer alignment.
static_assert(sizeof(clap_audio_port_info_t) == 288 &&
              offsetof(clap_audio_port_info_t, name) == 4 &&
              offsetof(clap_audio_port_info_t, flags) == 260 &&
              offsetof(clap_audio_port_info_t, channel_count) == 264 &&
              offsetof(clap_audio_port_info_t, port_type) == 272 &&
              offsetof(clap_audio_port_info_t, in_place_pair) == 280);
// 16 + 256 = 272 for module, 272 + 1024 = 1296 for the range, and three doubles reach 1320.
static_assert(sizeof(clap_param_info_t) == 1320 && offsetof(clap_param_info_t, cookie) == 8 &&
              offsetof(clap_param_info_t, name) == 16 &&
              offsetof(clap_param_info_t, module) == 272 &&
              offsetof(clap_param_info_t, min_value) == 1296 &&
              offsetof(clap_param_info_t, max_value) == 1304 &&
              offsetof(clap_param_info_t, default_value) == 1312);
static_assert(sizeof(clap_plugin_params_t) == 48 && offsetof(clap_plugin_params_t, flush) == 40 &&
              sizeof(clap_host_params_t) == 24 &&
              offsetof(clap_host_params_t, request_flush) == 16);
static_assert(sizeof(clap_plugin_audio_ports_t) == 16 && sizeof(clap_plugin_state_t) == 16 &&
              sizeof(clap_istream_t) == 16 && offsetof(clap_istream_t, read) == 8 &&
              sizeof(clap_ostream_t) == 16 && offsetof(clap_ostream_t, write) == 8);
// The note port struct has no pointer, so its size is 3 * 4 + 256 = 268 with no rounding to 8.
static_assert(sizeof(clap_plugin_latency_t) == 8 && sizeof(clap_plugin_tail_t) == 8 &&
              sizeof(clap_host_log_t) == 8 && sizeof(clap_host_thread_check_t) == 16 &&
              sizeof(clap_note_port_info_t) == 268);
static_assert(sizeof(clap_host_audio_ports_t) == 16 &&
              offsetof(clap_host_audio_ports_t, is_rescan_flag_supported) == 0 &&
              offsetof(clap_host_audio_ports_t, rescan) == 8);
// Each bool is followed by 3 bytes of padding; 288 + 1 + 3 = 292 gives the offset of the output
// channel count.
static_assert(sizeof(clap_audio_ports_config_t) == 304 && alignof(clap_audio_ports_config_t) == 8 &&
              offsetof(clap_audio_ports_config_t, name) == 4 &&
              offsetof(clap_audio_ports_config_t, input_port_count) == 260 &&
              offsetof(clap_audio_ports_config_t, output_port_count) == 264 &&
              offsetof(clap_audio_ports_config_t, has_main_input) == 268 &&
              offsetof(clap_audio_ports_config_t, main_input_channel_count) == 272 &&
              offsetof(clap_audio_ports_config_t, main_input_port_type) == 280 &&
              offsetof(clap_audio_ports_config_t, has_main_output) == 288 &&
              offsetof(clap_audio_ports_config_t, main_output_channel_count) == 292 &&
              offsetof(clap_audio_ports_config_t, main_output_port_type) == 296);
static_assert(sizeof(clap_plugin_audio_ports_config_t) == 24 &&
              offsetof(clap_plugin_audio_ports_config_t, get) == 8 &&
              offsetof(clap_plugin_audio_ports_config_t, select) == 16 &&
              sizeof(clap_plugin_audio_ports_config_info_t) == 16 &&
              offsetof(clap_plugin_audio_ports_config_info_t, get) == 8 &&
              sizeof(clap_host_audio_ports_config_t) == 8);
static_assert(sizeof(clap_audio_port_configuration_request_t) == 32 &&
              offsetof(clap_audio_port_configuration_request_t, port_index) == 4 &&
              offsetof(clap_audio_port_configuration_request_t, channel_count) == 8 &&
              offsetof(clap_audio_port_configuration_request_t, port_type) == 16 &&
              offsetof(clap_audio_port_configuration_request_t, port_details) == 24 &&
              sizeof(clap_plugin_configurable_audio_ports_t) == 16 &&
              offsetof(clap_plugin_configurable_audio_ports_t, apply_configuration) == 8);
static_assert(sizeof(clap_preset_discovery_factory_t) == 24 &&
              offsetof(clap_preset_discovery_factory_t, get_descriptor) == 8 &&
              offsetof(clap_preset_discovery_factory_t, create) == 16);
static_assert(sizeof(clap_preset_discovery_provider_descriptor_t) == 40 &&
              offsetof(clap_preset_discovery_provider_descriptor_t, id) == 16 &&
              offsetof(clap_preset_discovery_provider_descriptor_t, name) == 24 &&
              offsetof(clap_preset_discovery_provider_descriptor_t, vendor) == 32);
static_assert(sizeof(clap_preset_discovery_provider_t) == 48 &&
              offsetof(clap_preset_discovery_provider_t, provider_data) == 8 &&
              offsetof(clap_preset_discovery_provider_t, init) == 16 &&
              offsetof(clap_preset_discovery_provider_t, destroy) == 24 &&
              offsetof(clap_preset_discovery_provider_t, get_metadata) == 32 &&
              offsetof(clap_preset_discovery_provider_t, get_extension) == 40);
static_assert(sizeof(clap_preset_discovery_indexer_t) == 88 &&
              offsetof(clap_preset_discovery_indexer_t, name) == 16 &&
              offsetof(clap_preset_discovery_indexer_t, version) == 40 &&
              offsetof(clap_preset_discovery_indexer_t, indexer_data) == 48 &&
              offsetof(clap_preset_discovery_indexer_t, declare_filetype) == 56 &&
              offsetof(clap_preset_discovery_indexer_t, declare_location) == 64 &&
              offsetof(clap_preset_discovery_indexer_t, declare_soundpack) == 72 &&
              offsetof(clap_preset_discovery_indexer_t, get_extension) == 80);
// One data pointer and ten functions, 11 * 8 = 88.
static_assert(sizeof(clap_preset_discovery_metadata_receiver_t) == 88 &&
              offsetof(clap_preset_discovery_metadata_receiver_t, on_error) == 8 &&
              offsetof(clap_preset_discovery_metadata_receiver_t, begin_preset) == 16 &&
              offsetof(clap_preset_discovery_metadata_receiver_t, add_plugin_id) == 24 &&
              offsetof(clap_preset_discovery_metadata_receiver_t, set_soundpack_id) == 32 &&
              offsetof(clap_preset_discovery_metadata_receiver_t, set_flags) == 40 &&
              offsetof(clap_preset_discovery_metadata_receiver_t, add_creator) == 48 &&
              offsetof(clap_preset_discovery_metadata_receiver_t, set_description) == 56 &&
              offsetof(clap_preset_discovery_metadata_receiver_t, set_timestamps) == 64 &&
              offsetof(clap_preset_discovery_metadata_receiver_t, add_feature) == 72 &&
              offsetof(clap_preset_discovery_metadata_receiver_t, add_extra_info) == 80);
// flags and kind take 4 bytes each but occupy 8, since a pointer follows both: 4 * 8 = 32.
static_assert(sizeof(clap_preset_discovery_location_t) == 32 &&
              offsetof(clap_preset_discovery_location_t, name) == 8 &&
              offsetof(clap_preset_discovery_location_t, kind) == 16 &&
              offsetof(clap_preset_discovery_location_t, location) == 24 &&
              sizeof(clap_preset_discovery_filetype_t) == 24 &&
              offsetof(clap_preset_discovery_filetype_t, file_extension) == 16);
static_assert(sizeof(clap_preset_discovery_soundpack_t) == 64 &&
              offsetof(clap_preset_discovery_soundpack_t, id) == 8 &&
              offsetof(clap_preset_discovery_soundpack_t, image_path) == 48 &&
              offsetof(clap_preset_discovery_soundpack_t, release_timestamp) == 56 &&
              sizeof(clap_timestamp) == 8);
static_assert(sizeof(clap_universal_plugin_id_t) == 16 &&
              offsetof(clap_universal_plugin_id_t, id) == 8 &&
              sizeof(clap_plugin_preset_load_t) == 8 && sizeof(clap_host_preset_load_t) == 16 &&
              offsetof(clap_host_preset_load_t, loaded) == 8);
// Guards numbers that a layout check cannot see: a changed flag or event type would still compile
// and would be misread by the other side.
static_assert(CLAP_EVENT_PARAM_VALUE == 5 && CLAP_EVENT_PARAM_MOD == 6 &&
              CLAP_PARAM_IS_AUTOMATABLE == 0x20 && CLAP_PARAM_RESCAN_ALL == 8 &&
              CLAP_NAME_SIZE == 256 && CLAP_PATH_SIZE == 1024 &&
              CLAP_AUDIO_PORTS_RESCAN_CHANNEL_COUNT == 4 &&
              CLAP_AUDIO_PORTS_RESCAN_PORT_TYPE == 8 &&
              CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN == 1 &&
              CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT == 1 && CLAP_TIMESTAMP_UNKNOWN == 0);
