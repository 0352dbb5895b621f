// SPDX-License-Identifier: MIT
// --info: what a host sees of the module, its factory, classes and
// parameters, printed to stdout.
#pragma once

#include "factory_info.h"
#include "plugin_instance.h"

void printPluginInfo(const PluginModule& module, const FactoryDescription& factory,
                     const PluginInstance& plugin);
