// SPDX-License-Identifier: MIT
// The module's two factories, which the entry hands out by id.
#pragma once

#include "clap_abi.h"

// The one plug-in (clap_factory.cpp).
extern const clap_plugin_factory_t clapPluginFactory;
// The factory presets, for hosts that index them (clap_presets.cpp).
extern const clap_preset_discovery_factory_t clapPresetDiscoveryFactory;
