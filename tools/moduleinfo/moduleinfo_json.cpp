// SPDX-License-Identifier: MIT
#include "moduleinfo_json.h"

#include <nlohmann/json.hpp>

namespace {

// Keys stay in the order they are set: hosts and people read the file in
// the published layout.
using Json = nlohmann::ordered_json;

Json subCategories(const std::string& list) {
    Json items = Json::array();
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('|', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        if (end > start) {
            items.push_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return items;
}

Json classEntry(const ClassDescription& entry, const std::string& vendor) {
    Json json;
    json["CID"] = cidText(entry.cid);
    json["Category"] = entry.category;
    json["Name"] = entry.name;
    // Hosts show the factory's vendor for a class that names none.
    json["Vendor"] = entry.vendor.empty() ? vendor : entry.vendor;
    json["Version"] = entry.version;
    json["SDKVersion"] = entry.sdkVersion;
    json["Sub Categories"] = subCategories(entry.subCategories);
    json["Class Flags"] = entry.classFlags;
    json["Cardinality"] = entry.cardinality;
    json["Snapshots"] = Json::array();
    return json;
}

std::string moduleVersion(const FactoryDescription& factory) {
    for (const ClassDescription& entry : factory.classes) {
        if (entry.category == kAudioEffectClass) {
            return entry.version;
        }
    }
    return factory.classes.empty() ? std::string() : factory.classes.front().version;
}

} // namespace

std::string moduleInfoJson(const std::string& name, const FactoryDescription& factory) {
    Json flags;
    flags["Classes Discardable"] = (factory.flags & kFactoryFlagClassesDiscardable) != 0;
    flags["Component Non Discardable"] = (factory.flags & kFactoryFlagComponentNonDiscardable) != 0;
    flags["Unicode"] = (factory.flags & kFactoryFlagUnicode) != 0;

    Json info;
    info["Vendor"] = factory.vendor;
    info["URL"] = factory.url;
    info["E-Mail"] = factory.email;
    info["Flags"] = flags;

    Json classes = Json::array();
    for (const ClassDescription& entry : factory.classes) {
        classes.push_back(classEntry(entry, factory.vendor));
    }

    Json json;
    json["Name"] = name;
    json["Version"] = moduleVersion(factory);
    json["Factory Info"] = info;
    json["Compatibility"] = Json::array();
    json["Classes"] = classes;
    // Two-space indent, UTF-8 as it is; a text that is no valid UTF-8 gets
    // replacement characters instead of stopping the build.
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
