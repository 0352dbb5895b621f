// SPDX-License-Identifier: MIT
// The module's one export: the entry, a data object with C linkage.
#include <string.h>

#include "clap_factories.h"

#if defined(_WIN32)
#define HS1_CLAP_EXPORT __declspec(dllexport)
#else
#define HS1_CLAP_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// [any thread, never with another call into the module] The module keeps no
// state of its own, so every init, repeated or not, succeeds at once and
// every deinit has nothing to undo.
bool entryInit(const char*) {
    return true;
}

void entryDeinit() {}

// [any thread]
const void* entryGetFactory(const char* id) {
    if (!id) {
        return nullptr;
    }
    if (strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0) {
        return &clapPluginFactory;
    }
    if (strcmp(id, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0 ||
        strcmp(id, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0) {
        return &clapPresetDiscoveryFactory;
    }
    return nullptr;
}

} // namespace

// Declared and defined apart: a definition inside extern "C" { } would have
// internal linkage, being const, and export nothing.
extern "C" HS1_CLAP_EXPORT const clap_plugin_entry_t clap_entry;
extern "C" const clap_plugin_entry_t clap_entry = {
    .clap_version = CLAP_VERSION,
    .init = entryInit,
    .deinit = entryDeinit,
    .get_factory = entryGetFactory,
};
