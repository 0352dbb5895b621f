#include "moduleinfo_json.h"

#include "json_writer.h"

namespace {

void writeSubCategories(JsonWriter& json, const std::string& list) {
    json.beginArray();
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('|', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        if (end > start) {
            json.value(list.substr(start, end - start));
        }
        start = end + 1;
    }
    json.endArray();
}

void writeClass(JsonWriter& json, const ClassDescription& entry, const std::string& vendor) {
    json.beginObject();
    json.key("CID");
    json.value(cidText(entry.cid));
    json.key("Category");
    json.value(entry.category);
    json.key("Name");
    json.value(entry.name);
    // Hosts show the factory's vendor for a class that names none.
    json.key("Vendor");
    json.value(entry.vendor.empty() ? vendor : entry.vendor);
    json.key("Version");
    json.value(entry.version);
    json.key("SDKVersion");
    json.value(entry.sdkVersion);
    json.key("Sub Categories");
    writeSubCategories(json, entry.subCategories);
    json.key("Class Flags");
    json.value(static_cast<int64_t>(entry.classFlags));
    json.key("Cardinality");
    json.value(static_cast<int64_t>(entry.cardinality));
    json.key("Snapshots");
    json.beginArray();
    json.endArray();
    json.endObject();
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
    JsonWriter json;
    json.beginObject();
    json.key("Name");
    json.value(name);
    json.key("Version");
    json.value(moduleVersion(factory));

    json.key("Factory Info");
    json.beginObject();
    json.key("Vendor");
    json.value(factory.vendor);
    json.key("URL");
    json.value(factory.url);
    json.key("E-Mail");
    json.value(factory.email);
    json.key("Flags");
    json.beginObject();
    json.key("Classes Discardable");
    json.value((factory.flags & kFactoryFlagClassesDiscardable) != 0);
    json.key("Component Non Discardable");
    json.value((factory.flags & kFactoryFlagComponentNonDiscardable) != 0);
    json.key("Unicode");
    json.value((factory.flags & kFactoryFlagUnicode) != 0);
    json.endObject();
    json.endObject();

    json.key("Compatibility");
    json.beginArray();
    json.endArray();

    json.key("Classes");
    json.beginArray();
    for (const ClassDescription& entry : factory.classes) {
        writeClass(json, entry, factory.vendor);
    }
    json.endArray();
    json.endObject();
    return json.text();
}
