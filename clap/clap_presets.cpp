// SPDX-License-Identifier: MIT
// The factory presets (params/factory_presets.h) as hosts index and load
// them: a preset discovery provider that declares them inside the module,
// and the preset-load extension that applies one by its key, its label.
#include <stdlib.h>
#include <string.h>

#include "clap_factories.h"
#include "clap_plugin.h"
#include "factory_presets.h"
#include "parameter_mapping.h"
#include "product_info.h"

namespace {

const clap_preset_discovery_provider_descriptor_t providerDescriptor = {
    .clap_version = CLAP_VERSION,
    .id = HS1_BUNDLE_IDENTIFIER ".factory-presets",
    .name = HS1_PLUGIN_NAME " factory presets",
    .vendor = HS1_VENDOR,
};

// One provider: the host's object and the indexer it was created for.
struct providerRecord {
    clap_preset_discovery_provider_t provider;
    const clap_preset_discovery_indexer_t* indexer;
};

providerRecord* recordOf(const clap_preset_discovery_provider_t* provider) {
    return static_cast<providerRecord*>(provider->provider_data);
}

// [indexing] One location: the module itself.
bool providerInit(const clap_preset_discovery_provider_t* provider) {
    const clap_preset_discovery_indexer_t* indexer = recordOf(provider)->indexer;
    const clap_preset_discovery_location_t location = {
        .flags = CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT,
        .name = "Factory",
        .kind = CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
        .location = nullptr,
    };
    return indexer->declare_location(indexer, &location);
}

// [indexing]
void providerDestroy(const clap_preset_discovery_provider_t* provider) {
    free(recordOf(provider));
}

// [indexing] Reads only the constant list.
bool providerGetMetadata(const clap_preset_discovery_provider_t*, uint32_t kind,
                         const char* location,
                         const clap_preset_discovery_metadata_receiver_t* receiver) {
    if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location || !receiver) {
        return false;
    }
    const clap_universal_plugin_id_t plugin = {.abi = "clap", .id = clapDescriptor.id};
    for (const factoryPreset& preset : factoryPresets) {
        if (!receiver->begin_preset(receiver, preset.label, preset.label)) {
            break;
        }
        receiver->add_plugin_id(receiver, &plugin);
        receiver->set_flags(receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
    }
    return true;
}

// [indexing]
const void* providerGetExtension(const clap_preset_discovery_provider_t*, const char*) {
    return nullptr;
}

// [any thread]
uint32_t discoveryCount(const clap_preset_discovery_factory_t*) {
    return 1;
}

// [any thread]
const clap_preset_discovery_provider_descriptor_t*
discoveryGetDescriptor(const clap_preset_discovery_factory_t*, uint32_t index) {
    return index == 0 ? &providerDescriptor : nullptr;
}

// [any thread] Keeps the indexer for init, calling nothing on it here.
const clap_preset_discovery_provider_t*
discoveryCreate(const clap_preset_discovery_factory_t*,
                const clap_preset_discovery_indexer_t* indexer, const char* providerId) {
    if (!indexer || !providerId || strcmp(providerId, providerDescriptor.id) != 0) {
        return nullptr;
    }
    auto* record = static_cast<providerRecord*>(malloc(sizeof(providerRecord)));
    if (!record) {
        return nullptr;
    }
    record->provider = clap_preset_discovery_provider_t{
        .desc = &providerDescriptor,
        .provider_data = record,
        .init = providerInit,
        .destroy = providerDestroy,
        .get_metadata = providerGetMetadata,
        .get_extension = providerGetExtension,
    };
    record->indexer = indexer;
    return &record->provider;
}

const factoryPreset* presetByKey(uint32_t kind, const char* location, const char* key) {
    if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location || !key) {
        return nullptr;
    }
    for (const factoryPreset& preset : factoryPresets) {
        if (strcmp(preset.label, key) == 0) {
            return &preset;
        }
    }
    return nullptr;
}

// [main thread], also while the audio thread processes: the values travel
// as a loaded state's do, and the host reads them again. An unknown key
// changes nothing and is reported, if the host listens.
bool presetFromLocation(const clap_plugin_t* plugin, uint32_t kind, const char* location,
                        const char* key) {
    clapInstance* instance = clapInstanceOf(plugin);
    const factoryPreset* preset = presetByKey(kind, location, key);
    if (!preset) {
        const clap_host_preset_load_t* hostLoad = instance->hostPresetLoad;
        if (hostLoad) {
            hostLoad->on_error(instance->host, kind, location, key, 0, "no such factory preset");
        }
        return false;
    }
    const double values[2] = {parameterAdjust(&parameterInData[0], preset->cutoffHz),
                              parameterAdjust(&parameterInData[1], preset->gainDb)};
    clapPostValues(instance, values);
    if (instance->hostParams) {
        instance->hostParams->rescan(instance->host, CLAP_PARAM_RESCAN_VALUES);
    }
    return true;
}

} // namespace

const clap_preset_discovery_factory_t clapPresetDiscoveryFactory = {
    .count = discoveryCount,
    .get_descriptor = discoveryGetDescriptor,
    .create = discoveryCreate,
};

const clap_plugin_preset_load_t clapPresetLoad = {
    .from_location = presetFromLocation,
};
