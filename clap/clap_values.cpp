// SPDX-License-Identifier: MIT
// Parameter values between the host, the main thread and the filters: the
// intake of value events and the lock-free hand-over of loaded values.
#include <string.h>

#include "clap_plugin.h"
#include "parameter_facts.h"
#include "parameter_mapping.h"

namespace {

constexpr clap_id paramIds[2] = {HS1_CUTOFF_ID, HS1_GAIN_ID};

// The new value reaches the filters of the configuration's channels; the
// others take the values when activate starts them.
void applyToFilters(clapInstance* instance, size_t j) {
    for (uint32_t c = 0; c < instance->channelCount; ++c) {
        dspSetParameter(&instance->coeffs[c], parameterInData[j].index, instance->values[j]);
    }
}

} // namespace

uint64_t clapPackValues(const float values[2]) {
    uint32_t bits[2];
    memcpy(bits, values, sizeof bits);
    return uint64_t{bits[0]} | (uint64_t{bits[1]} << 32);
}

void clapUnpackValues(uint64_t word, float values[2]) {
    const uint32_t bits[2] = {static_cast<uint32_t>(word), static_cast<uint32_t>(word >> 32)};
    memcpy(values, bits, sizeof bits);
}

int32_t clapParamIndex(clap_id id) {
    for (int32_t j = 0; j < 2; ++j) {
        if (paramIds[j] == id) {
            return j;
        }
    }
    return -1;
}

// [main thread] The values are already adjusted. The word is the whole
// message: published first, so that a reader who finds the mailbox taken
// finds them there.
void clapPostValues(clapInstance* instance, const double values[2]) {
    const float held[2] = {static_cast<float>(values[0]), static_cast<float>(values[1])};
    const uint64_t word = clapPackValues(held);
    __atomic_store_n(&instance->published, word, __ATOMIC_RELAXED);
    __atomic_store_n(&instance->mailbox, word, __ATOMIC_RELEASE);
}

// A plain load first: the exchange, a locked instruction, only runs when
// something waits, so a block without news costs one load.
bool clapTakeMailbox(clapInstance* instance) {
    if (__atomic_load_n(&instance->mailbox, __ATOMIC_RELAXED) == clapMailboxEmpty) {
        return false;
    }
    const uint64_t word =
        __atomic_exchange_n(&instance->mailbox, clapMailboxEmpty, __ATOMIC_ACQUIRE);
    if (word == clapMailboxEmpty) {
        return false;
    }
    float loaded[2];
    clapUnpackValues(word, loaded);
    for (size_t j = 0; j < 2; ++j) {
        if (parameterIntake(&parameterInData[j], static_cast<double>(loaded[j]),
                            &instance->values[j])) {
            applyToFilters(instance, j);
        }
    }
    return true;
}

// Only value events of the core space, whole, for one of our ids; the
// note, port, channel and key wildcards do not matter to a global filter.
bool clapApplyEvent(clapInstance* instance, const clap_event_header_t* event) {
    if (event->space_id != CLAP_CORE_EVENT_SPACE_ID || event->type != CLAP_EVENT_PARAM_VALUE ||
        event->size < sizeof(clap_event_param_value_t)) {
        return false;
    }
    clap_event_param_value_t change = {};
    memcpy(&change, event, sizeof change);
    const int32_t j = clapParamIndex(change.param_id);
    if (j < 0) {
        return false;
    }
    const size_t k = static_cast<size_t>(j);
    if (!parameterIntake(&parameterInData[k], change.value, &instance->values[k])) {
        return false;
    }
    applyToFilters(instance, k);
    return true;
}

void clapCurrentValues(clapInstance* instance, float values[2]) {
    uint64_t word = __atomic_load_n(&instance->mailbox, __ATOMIC_ACQUIRE);
    if (word == clapMailboxEmpty) {
        word = __atomic_load_n(&instance->published, __ATOMIC_RELAXED);
    }
    clapUnpackValues(word, values);
}

void clapPublish(clapInstance* instance) {
    __atomic_store_n(&instance->published, clapPackValues(instance->values), __ATOMIC_RELAXED);
}
