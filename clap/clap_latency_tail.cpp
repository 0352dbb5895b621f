// SPDX-License-Identifier: MIT
// No latency and no tail, as the other formats report: the output of each
// sample is due with its input.
#include "clap_plugin.h"

namespace {

// [main thread & being activated or active]
uint32_t latencyGet(const clap_plugin_t*) {
    return 0;
}

// [main thread or audio thread]
uint32_t tailGet(const clap_plugin_t*) {
    return 0;
}

} // namespace

const clap_plugin_latency_t clapLatency = {
    .get = latencyGet,
};

const clap_plugin_tail_t clapTail = {
    .get = tailGet,
};
