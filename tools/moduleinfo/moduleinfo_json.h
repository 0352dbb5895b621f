// SPDX-License-Identifier: MIT
// The moduleinfo.json text of a module: its name and version, the factory
// info with its flags and every class, in the published key names.
#pragma once

#include <string>

#include "factory_info.h"

// `name` is the bundle's name. The module's version is that of its first
// audio effect class (of its first class when it has none).
std::string moduleInfoJson(const std::string& name, const FactoryDescription& factory);
