// SPDX-License-Identifier: MIT
// A stand-in for the ALSA sequencer, for machines without /dev/snd/seq:
// Qtractor's engine does not start without a sequencer. Loaded into Qtractor
// with LD_PRELOAD, it replaces every libasound call that reaches the
// sequencer device; the calls on info structures stay libasound's own. The
// sequencer it opens has no other clients and no ports but its own, and
// delivers no MIDI: input is always empty, output is dropped. The Qtractor
// step builds it (g++ -shared) only where the device is missing.

#include <alsa/asoundlib.h>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// The one handle: its address is all a caller ever sees of it.
alignas(16) char standInSequencer[64];
snd_seq_t* handle() {
    return reinterpret_cast<snd_seq_t*>(standInSequencer);
}

constexpr int kClientId = 128;
int nextPort = 0;

// The read end of a pipe that nothing writes to: a descriptor to wait on
// that never has input.
int silentDescriptor() {
    static int ends[2] = {-1, -1};
    if (ends[0] < 0 && pipe(ends) != 0) {
        return -1;
    }
    return ends[0];
}

} // namespace

extern "C" {

int snd_seq_open(snd_seq_t** seq, const char*, int, int) {
    *seq = handle();
    return 0;
}
int snd_seq_close(snd_seq_t*) {
    return 0;
}
int snd_seq_client_id(snd_seq_t*) {
    return kClientId;
}
int snd_seq_set_client_name(snd_seq_t*, const char*) {
    return 0;
}
int snd_seq_create_simple_port(snd_seq_t*, const char*, unsigned int, unsigned int) {
    return nextPort++;
}
int snd_seq_delete_simple_port(snd_seq_t*, int) {
    return 0;
}
// Our own ports exist, with nothing but their address.
int snd_seq_get_port_info(snd_seq_t*, int port, snd_seq_port_info_t* info) {
    std::memset(info, 0, snd_seq_port_info_sizeof());
    snd_seq_port_info_set_client(info, kClientId);
    snd_seq_port_info_set_port(info, port);
    return 0;
}
int snd_seq_set_port_info(snd_seq_t*, int, snd_seq_port_info_t*) {
    return 0;
}
int snd_seq_get_any_client_info(snd_seq_t*, int, snd_seq_client_info_t*) {
    return -ENOENT;
}
int snd_seq_get_any_port_info(snd_seq_t*, int, int, snd_seq_port_info_t*) {
    return -ENOENT;
}
// No other clients, ports or subscriptions to list.
int snd_seq_query_next_client(snd_seq_t*, snd_seq_client_info_t*) {
    return -ENOENT;
}
int snd_seq_query_next_port(snd_seq_t*, snd_seq_port_info_t*) {
    return -ENOENT;
}
int snd_seq_query_port_subscribers(snd_seq_t*, snd_seq_query_subscribe_t*) {
    return -ENOENT;
}
int snd_seq_subscribe_port(snd_seq_t*, snd_seq_port_subscribe_t*) {
    return 0;
}
int snd_seq_unsubscribe_port(snd_seq_t*, snd_seq_port_subscribe_t*) {
    return 0;
}

int snd_seq_alloc_queue(snd_seq_t*) {
    return 0;
}
int snd_seq_free_queue(snd_seq_t*, int) {
    return 0;
}
int snd_seq_control_queue(snd_seq_t*, int, int, int, snd_seq_event_t*) {
    return 0;
}
int snd_seq_set_queue_tempo(snd_seq_t*, int, snd_seq_queue_tempo_t*) {
    return 0;
}
int snd_seq_set_queue_timer(snd_seq_t*, int, snd_seq_queue_timer_t*) {
    return 0;
}
// A queue that stands at tick 0, at libasound's own zero tempo record.
int snd_seq_get_queue_status(snd_seq_t*, int, snd_seq_queue_status_t* status) {
    std::memset(status, 0, snd_seq_queue_status_sizeof());
    return 0;
}
int snd_seq_get_queue_tempo(snd_seq_t*, int, snd_seq_queue_tempo_t* tempo) {
    std::memset(tempo, 0, snd_seq_queue_tempo_sizeof());
    return 0;
}

// One descriptor to wait on for input, which never comes.
int snd_seq_poll_descriptors_count(snd_seq_t*, short) {
    return 1;
}
int snd_seq_poll_descriptors(snd_seq_t*, struct pollfd* descriptors, unsigned int space,
                             short events) {
    if (space < 1) {
        return 0;
    }
    descriptors[0] = pollfd{silentDescriptor(), events, 0};
    return 1;
}
int snd_seq_event_input(snd_seq_t*, snd_seq_event_t** event) {
    *event = nullptr;
    return -EAGAIN;
}
int snd_seq_event_input_pending(snd_seq_t*, int) {
    return 0;
}
int snd_seq_drop_input(snd_seq_t*) {
    return 0;
}

// Output goes nowhere.
int snd_seq_event_output(snd_seq_t*, snd_seq_event_t*) {
    return 0;
}
int snd_seq_event_output_direct(snd_seq_t*, snd_seq_event_t*) {
    return 0;
}
int snd_seq_drain_output(snd_seq_t*) {
    return 0;
}
int snd_seq_drop_output(snd_seq_t*) {
    return 0;
}
int snd_seq_remove_events(snd_seq_t*, snd_seq_remove_events_t*) {
    return 0;
}

} // extern "C"
