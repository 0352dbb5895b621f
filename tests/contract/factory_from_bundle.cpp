// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "contract_factory.h"
#include "interface_calls.h"
#include "plugin_module.h"

// Loaded once and kept for the whole program, as a host keeps a module
// while any of its objects live.
IPluginFactory3* contractFactory() {
    static PluginModule* module = [] {
        auto* loaded = new PluginModule;
        if (!loaded->open(HS1_BUNDLE_BINARY)) {
            ADD_FAILURE() << loaded->error();
        }
        return loaded;
    }();
    return module->factory();
}
