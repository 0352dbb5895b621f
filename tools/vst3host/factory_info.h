// SPDX-License-Identifier: MIT
// What a module's factory says about itself and its classes, read once
// through the newest interface level the factory has.
#pragma once

#include <string>
#include <vector>

#include "plugin_module.h"
#include "vst3_abi.h"

struct ClassDescription {
    TUID cid; // as the factory hands it out: the platform's byte order
    std::string category;
    std::string name;
    std::string vendor;
    std::string version;
    std::string sdkVersion;
    std::string subCategories; // '|'-separated, as the factory gives them
    uint32 classFlags = 0;
    int32 cardinality = 0;
};

struct FactoryDescription {
    std::string vendor;
    std::string url;
    std::string email;
    int32 flags = 0;
    std::vector<ClassDescription> classes;
};

// Factory flags of the published enumeration.
inline constexpr int32 kFactoryFlagClassesDiscardable = 1 << 0;
inline constexpr int32 kFactoryFlagComponentNonDiscardable = 1 << 3;

// The category of audio processor components.
inline constexpr char kAudioEffectClass[] = "Audio Module Class";

// False, with `error` set, when the factory refuses its info or a class.
bool readFactory(const PluginModule& module, FactoryDescription& out, std::string& error);

// The 32 hexadecimal digits of a class id, upper case, in plain byte order
// (most significant byte first) on every platform.
std::string cidText(const TUID cid);
