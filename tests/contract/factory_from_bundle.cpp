#include <gtest/gtest.h>

#include "contract_factory.h"
#include "host_module.h"

// Loaded once and kept for the whole program, as a host keeps a module
// while any of its objects live.
IPluginFactory3* contractFactory() {
    static HostModule* module = [] {
        auto* loaded = new HostModule;
        if (!loaded->load(HS1_BUNDLE_BINARY)) {
            ADD_FAILURE() << loaded->error();
        }
        return loaded;
    }();
    return module->factory();
}
