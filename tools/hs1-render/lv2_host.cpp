// SPDX-License-Identifier: MIT
#include "lv2_host.h"

#include <stdlib.h>

#include <algorithm>
#include <vector>

namespace {

// Finds a plug-in through lilv, records its ports and makes instances of it. open() has to succeed
// first, since it sets plugin_, the port indices and controls_, which later calls read. Each
// Instance holds one float per input control port, connected once, while its audio buffers are
// connected anew at each run. Instances borrow the mutex that guards the world, so the Lv2Plugin
// must outlive them.
const char* const lv2Core = "http://lv2plug.in/ns/lv2core#";

std::string lv2Uri(const char* name) {
    return std::string(lv2Core) + name;
}

// The folder as the file URI lilv names bundles by, with the trailing '/'.
std::string bundleUri(const std::string& folder) {
    // With a null buffer realpath allocates the result, hence the free below. When it fails, the
    // folder is used as given, and freeing null does nothing.
    char* resolved = realpath(folder.c_str(), nullptr);
    std::string path = resolved ? resolved : folder;
    free(resolved);
    return "file://" + path + "/";
}

// The units hs1-render reads numbers in, by the port's units:unit.
std::string unitsText(const LilvNode* unit) {
    const std::string words = "http://lv2plug.in/ns/extensions/units#";
    const std::string uri = unit && lilv_node_is_uri(unit) ? lilv_node_as_uri(unit) : "";
    return uri == words + "hz" ? "Hz" : uri == words + "db" ? "dB" : "";
}

} // namespace

bool namesLv2Plugin(const std::string& plugin) {
    std::string trimmed = plugin;
    // Trailing slashes are dropped so that "x.lv2/" still counts as a bundle; a lone "/" is kept.
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    bool bundle = trimmed.size() > 4 && trimmed.compare(trimmed.size() - 4, 4, ".lv2") == 0;
    return bundle || plugin.find("://") != std::string::npos || plugin.rfind("urn:", 0) == 0;
}

Lv2Plugin::Lv2Plugin() : world_(lilv_world_new()) {}

Lv2Plugin::~Lv2Plugin() {
    lilv_world_free(world_);
}

bool Lv2Plugin::open(const std::string& plugin, std::string& error) {
    // The same URI test as in namesLv2Plugin; anything else is taken as a bundle folder, whose
    // plug-in is found without searching LV2_PATH.
    const bool uri = plugin.find("://") != std::string::npos || plugin.rfind("urn:", 0) == 0;
    const LilvPlugins* all = nullptr;
    if (uri) {
        lilv_world_load_all(world_);
        all = lilv_world_get_all_plugins(world_);
        LilvNode* wanted = lilv_new_uri(world_, plugin.c_str());
        // The plug-in belongs to the world and is not freed here, unlike the node made for the
        // lookup.
        plugin_ = lilv_plugins_get_by_uri(all, wanted);
        lilv_node_free(wanted);
    } else {
        LilvNode* bundle = lilv_new_uri(world_, bundleUri(plugin).c_str());
        lilv_world_load_bundle(world_, bundle);
        all = lilv_world_get_all_plugins(world_);
        LILV_FOREACH(plugins, i, all) {
            const LilvPlugin* candidate = lilv_plugins_get(all, i);
            // Compares the full bundle URI, which is why bundleUri resolves the path and ends it
            // with a slash. The first plug-in that matches is taken.
            if (lilv_node_equals(lilv_plugin_get_bundle_uri(candidate), bundle)) {
                plugin_ = candidate;
                break;
            }
        }
        lilv_node_free(bundle);
    }
    if (!plugin_) {
        error = uri ? "no LV2 plug-in " + plugin + " on LV2_PATH"
                    : "no LV2 plug-in in the bundle " + plugin;
        return false;
    }
    uri_ = lilv_node_as_uri(lilv_plugin_get_uri(plugin_));

    LilvNode* audio = lilv_new_uri(world_, lv2Uri("AudioPort").c_str());
    LilvNode* control = lilv_new_uri(world_, lv2Uri("ControlPort").c_str());
    LilvNode* inputClass = lilv_new_uri(world_, lv2Uri("InputPort").c_str());
    LilvNode* unitProperty = lilv_new_uri(world_, "http://lv2plug.in/ns/extensions/units#unit");
    const uint32_t count = lilv_plugin_get_num_ports(plugin_);
    // Indexed by port, not by control: lilv fills one entry for every port of the plug-in, audio
    // ports included.
    std::vector<float> mins(count), maxs(count), defs(count);
    lilv_plugin_get_port_ranges_float(plugin_, mins.data(), maxs.data(), defs.data());
    int inputs = 0;
    int outputs = 0;
    for (uint32_t p = 0; p < count; ++p) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin_, p);
        const bool input = lilv_port_is_a(plugin_, port, inputClass);
        // A later audio port of the same direction overwrites the index of an earlier one. That is
        // harmless, as the counts then reject the plug-in below.
        if (lilv_port_is_a(plugin_, port, audio)) {
            (input ? input_ : output_) = p;
            ++(input ? inputs : outputs);
        } else if (lilv_port_is_a(plugin_, port, control) && input) {
            LilvNode* name = lilv_port_get_name(plugin_, port);
            LilvNodes* units = lilv_port_get_value(plugin_, port, unitProperty);
            // The symbol stays owned by the plug-in, whereas the name and the units are the
            // caller's to free. All text is copied into the control before that happens.
            controls_.push_back({p, lilv_node_as_string(lilv_port_get_symbol(plugin_, port)),
                                 name ? lilv_node_as_string(name) : "",
                                 unitsText(units ? lilv_nodes_get_first(units) : nullptr), mins[p],
                                 maxs[p], defs[p]});
            lilv_nodes_free(units);
            lilv_node_free(name);
        }
    }
    lilv_node_free(audio);
    lilv_node_free(control);
    lilv_node_free(inputClass);
    lilv_node_free(unitProperty);
    // Checked after the nodes are freed, so both outcomes leave nothing behind.
    if (inputs != 1 || outputs != 1) {
        error = uri_ + " has " + std::to_string(inputs) + " audio inputs and " +
                std::to_string(outputs) + " outputs; hs1-render runs mono effects only";
        return false;
    }
    return true;
}

std::string Lv2Plugin::name() const {
    LilvNode* name = lilv_plugin_get_name(plugin_);
    std::string text = name ? lilv_node_as_string(name) : uri_;
    lilv_node_free(name);
    return text;
}

std::vector<std::string> Lv2Plugin::audioPortSymbols() const {
    std::vector<std::string> symbols;
    // The order input, then output is what callers index by.
    for (uint32_t index : {input_, output_}) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin_, index);
        symbols.push_back(lilv_node_as_string(lilv_port_get_symbol(plugin_, port)));
    }
    return symbols;
}

std::vector<std::string> Lv2Plugin::presetLabels() const {
    // Loading a preset's resource changes the world even though this method is const, so it takes
    // the same lock as instantiate().
    std::lock_guard<std::mutex> lock(worldTurn_);
    LilvNode* presetClass = lilv_new_uri(world_, "http://lv2plug.in/ns/ext/presets#Preset");
    LilvNode* labelProperty = lilv_new_uri(world_, "http://www.w3.org/2000/01/rdf-schema#label");
    LilvNodes* presets = lilv_plugin_get_related(plugin_, presetClass);
    std::vector<std::string> labels;
    LILV_FOREACH(nodes, i, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        // A preset's label lies in its own file, which hosts load on demand.
        lilv_world_load_resource(world_, preset);
        LilvNodes* found = lilv_world_find_nodes(world_, preset, labelProperty, nullptr);
        const LilvNode* label = found ? lilv_nodes_get_first(found) : nullptr;
        // A preset without a label is listed by its URI.
        labels.push_back(label ? lilv_node_as_string(label) : lilv_node_as_uri(preset));
        lilv_nodes_free(found);
    }
    lilv_nodes_free(presets);
    lilv_node_free(labelProperty);
    lilv_node_free(presetClass);
    std::sort(labels.begin(), labels.end());
    return labels;
}

std::unique_ptr<Lv2Plugin::Instance> Lv2Plugin::instantiate(double rate, std::string& error) const {
    // The constructor is private, open to Lv2Plugin as a friend but not to std::make_unique.
    std::unique_ptr<Instance> instance(new Instance);
    {
        // Only lilv's instantiation needs the lock; the rest touches this instance alone or reads
        // what open() set.
        std::lock_guard<std::mutex> lock(worldTurn_);
        instance->instance_ = lilv_plugin_instantiate(plugin_, rate, nullptr);
    }
    if (!instance->instance_) {
        error = uri_ + " refuses to run at " + std::to_string(rate) + " Hz";
        // The destructor sees a null instance_ here and so never touches worldTurn_, which is
        // still unset.
        return nullptr;
    }
    // Sized before any port is connected: the plug-in keeps pointers to these elements, so
    // resizing values later would leave the ports pointing at freed memory. Change elements in
    // place only.
    instance->values.resize(controls_.size());
    for (size_t c = 0; c < controls_.size(); ++c) {
        instance->values[c] = controls_[c].def;
        lilv_instance_connect_port(instance->instance_, controls_[c].index, &instance->values[c]);
    }
    instance->worldTurn_ = &worldTurn_;
    instance->input_ = input_;
    instance->output_ = output_;
    // Comes after the controls are connected and set to their defaults; the audio ports follow in
    // run().
    lilv_instance_activate(instance->instance_);
    return instance;
}

Lv2Plugin::Instance::~Instance() {
    if (instance_) {
        // Deactivated before it is freed, as LV2 requires; the lock covers only the freeing.
        lilv_instance_deactivate(instance_);
        std::lock_guard<std::mutex> lock(*worldTurn_);
        lilv_instance_free(instance_);
    }
}

void Lv2Plugin::Instance::run(float* input, float* output, uint32_t frames) {
    // Connected at every run, so the caller may pass different buffers for each block.
    lilv_instance_connect_port(instance_, input_, input);
    lilv_instance_connect_port(instance_, output_, output);
    lilv_instance_run(instance_, frames);
}
