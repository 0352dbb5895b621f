// SPDX-License-Identifier: MIT
// The process call: floating-point mode, the values the main thread handed
// over, and each channel's filter run in stretches between the parameter
// value events, each event taking effect at its sample.
#include <string.h>

#include "clap_plugin.h"
#include "fp_mode.h"

namespace {

// The channels of one block: those the filter runs, then the outputs it
// only silences.
struct blockChannels {
    float* in[clapMaxChannels];
    float* out[clapMaxChannels];
    uint32_t filtered;
};

// Channel c is filtered when the configuration has it and both buffers hold
// it; every other output channel the host gave is silenced.
blockChannels channelsOf(const clapInstance* instance, const clap_process_t* process) {
    blockChannels channels = {};
    const clap_audio_buffer_t* in =
        process->audio_inputs_count > 0 ? process->audio_inputs : nullptr;
    clap_audio_buffer_t* out = process->audio_outputs_count > 0 ? process->audio_outputs : nullptr;
    if (!out || !out->data32) {
        return channels;
    }
    out->constant_mask = 0;
    for (uint32_t c = 0; c < out->channel_count; ++c) {
        float* output = out->data32[c];
        float* input = in && in->data32 && c < in->channel_count ? in->data32[c] : nullptr;
        if (c < instance->channelCount && c == channels.filtered && output && input) {
            channels.in[c] = input;
            channels.out[c] = output;
            ++channels.filtered;
        } else if (output && process->frames_count > 0) {
            memset(output, 0, size_t{process->frames_count} * sizeof(float));
        }
    }
    return channels;
}

// Frames [from, to) of every filtered channel, each through its own filter.
void runStretch(clapInstance* instance, const blockChannels& channels, uint32_t from, uint32_t to) {
    for (uint32_t c = 0; c < channels.filtered; ++c) {
        float* in = channels.in[c] + from;
        float* out = channels.out[c] + from;
        uint32_t left = to - from;
        // A block beyond int32 is run in pieces.
        while (left > 0) {
            const uint32_t count = left < INT32_MAX ? left : uint32_t{INT32_MAX};
            dspProcess(&instance->coeffs[c], &instance->state[c], &in, &out,
                       static_cast<int32_t>(count));
            in += count;
            out += count;
            left -= count;
        }
    }
}

} // namespace

// [audio thread] Never waits, never allocates, makes no system call, and
// answers CONTINUE for every block. Events come sorted by time; one placed
// before an earlier one's time takes effect with it, one at or past the
// block's end after its last sample.
clap_process_status clapProcess(const clap_plugin_t* plugin, const clap_process_t* process) {
    clapInstance* instance = clapInstanceOf(plugin);
    const fpModeSaved hostMode = fpModeEnter();
    bool changed = clapTakeMailbox(instance);
    const blockChannels channels = channelsOf(instance, process);
    const uint32_t frames = process->frames_count;
    const clap_input_events_t* events = process->in_events;
    const uint32_t count = events ? events->size(events) : 0;
    uint32_t done = 0;
    for (uint32_t e = 0; e < count; ++e) {
        const clap_event_header_t* event = events->get(events, e);
        if (!event) {
            continue;
        }
        const uint32_t at = event->time < frames ? event->time : frames;
        if (at > done) {
            runStretch(instance, channels, done, at);
            done = at;
        }
        changed = clapApplyEvent(instance, event) || changed;
    }
    runStretch(instance, channels, done, frames);
    if (changed) {
        clapPublish(instance);
    }
    fpModeRestore(hostMode);
    return CLAP_PROCESS_CONTINUE;
}
