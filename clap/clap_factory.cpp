// SPDX-License-Identifier: MIT
// The plug-in factory and the one descriptor, from the product's facts.
#include <string.h>

#include "clap_factories.h"
#include "clap_plugin.h"
#include "product_info.h"

namespace {

// Carries no count: the closing nullptr ends the list, so new features go before it.
const char* const features[] = {"audio-effect", "filter", "equalizer", "stereo", "mono", nullptr};

// [any thread]
uint32_t factoryGetPluginCount(const clap_plugin_factory_t*) {
    return 1;
}

// [any thread]
const clap_plugin_descriptor_t* factoryGetPluginDescriptor(const clap_plugin_factory_t*,
                                                           uint32_t index) {
    // Only index 0 lies below the count of 1; any other yields null.
    return index == 0 ? &clapDescriptor : nullptr;
}

// [any thread]
const clap_plugin_t* factoryCreatePlugin(const clap_plugin_factory_t*, const clap_host_t* host,
                                         const char* pluginId) {
    // The null checks run first because strcmp needs a real string.
    if (!host || !pluginId || strcmp(pluginId, clapDescriptor.id) != 0) {
        return nullptr;
    }
    // Null from a failed allocation passes straight through; otherwise the instance lives until
    // its destroy call frees it.
    return clapCreate(host);
}

} // namespace

// The extern declaration in clap_plugin.h gives this const external linkage, which clapCreate and
// the preset code need to link against it.
const clap_plugin_descriptor_t clapDescriptor = {
    .clap_version = CLAP_VERSION,
    .id = HS1_BUNDLE_IDENTIFIER,
    .name = HS1_PLUGIN_NAME,
    .vendor = HS1_VENDOR,
    .url = HS1_VENDOR_URL,
    .manual_url = "",
    .support_url = "",
    .version = HS1_VERSION,
    .description = HS1_PLUGIN_DESCRIPTION,
    .features = features,
};

const clap_plugin_factory_t clapPluginFactory = {
    .get_plugin_count = factoryGetPluginCount,
    .get_plugin_descriptor = factoryGetPluginDescriptor,
    .create_plugin = factoryCreatePlugin,
};
