// SPDX-License-Identifier: MIT
#include "contract_factory.h"
#include "factory.h"

// Gives the tests GetPluginFactory's result by direct call, loading no bundle.
IPluginFactory3* contractFactory() {
    return GetPluginFactory();
}
