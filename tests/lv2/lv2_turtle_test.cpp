// SPDX-License-Identifier: MIT
// The built bundle's Turtle as Debian's LV2 host library reads it, against
// the parameter table of the README: ports, units, ranges, defaults,
// mapping, presets (the factory list) and version.
#include <gtest/gtest.h>

#include <lilv/lilv.h>

#include <bit>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "factory_presets.h"
#include "lv2_ports.h"
#include "product_info.h"

namespace {

// Each test checks one part of the bundle's metadata against fixed values or the project's own
// headers. The fixture makes a fresh lilv world, SetUp() loads the bundle into it and finds the
// plug-in, and the test body queries that plug-in. Predicates and classes are mostly written as
// one of these prefixes plus a short name and go through node(), which keeps them alive until
// TearDown(). Names, ranges and value lists that lilv hands over as new objects are freed in the
// test, while ports, symbols and members of a list are borrowed.
const std::string lv2 = "http://lv2plug.in/ns/lv2core#";
const std::string units = "http://lv2plug.in/ns/extensions/units#";
const std::string param = "http://lv2plug.in/ns/ext/parameters#";
const std::string pprops = "http://lv2plug.in/ns/ext/port-props#";
const std::string pset = "http://lv2plug.in/ns/ext/presets#";
const std::string rdfs = "http://www.w3.org/2000/01/rdf-schema#";

// GoogleTest builds a new fixture object for each test, so no test sees resources another one
// loaded, such as the preset files.
class Lv2Turtle : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests use plugin without
    // checking it again. TearDown() still runs.
    void SetUp() override {
        // The trailing slash matters: lilv takes the URI as a directory and resolves manifest.ttl
        // against it.
        std::string bundle = "file://" HS1_LV2_BUNDLE "/";
        LilvNode* bundleUri = lilv_new_uri(world, bundle.c_str());
        // Only this bundle is loaded, not the system's LV2 path, so an installed copy of the
        // plug-in cannot answer in its place.
        lilv_world_load_bundle(world, bundleUri);
        lilv_node_free(bundleUri);
        LilvNode* uri = node(HS1_LV2_URI);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        ASSERT_NE(plugin, nullptr) << HS1_LV2_URI;
    }
    void TearDown() override {
        // Nodes belong to the world that made them, so they go first and the world last.
        for (LilvNode* n : nodes) {
            lilv_node_free(n);
        }
        lilv_world_free(world);
    }

    // A URI node, freed with the fixture.
    LilvNode* node(const std::string& uri) {
        // The vector holds pointers, so a node handed out earlier stays valid when the vector
        // grows. Callers must not free it.
        nodes.push_back(lilv_new_uri(world, uri.c_str()));
        return nodes.back();
    }

    // The one value of `predicate` on the port, as a URI or a float's text.
    std::string portValue(const LilvPort* port, const std::string& predicate) {
        LilvNodes* values = lilv_port_get_value(plugin, port, node(predicate));
        std::string text;
        // No value, or more than one, leaves the text empty, so a duplicated unit fails the
        // comparison as a missing one does.
        if (values && lilv_nodes_size(values) == 1) {
            const LilvNode* value = lilv_nodes_get_first(values);
            text = lilv_node_is_uri(value) ? lilv_node_as_uri(value) : lilv_node_as_string(value);
        }
        // The text is already a copy by now; the value it came from goes with the list.
        lilv_nodes_free(values);
        return text;
    }

    LilvWorld* world = lilv_world_new();
    const LilvPlugin* plugin = nullptr;
    std::vector<LilvNode*> nodes;
};

// One row of the table. The unit and designation are short names, to which the test adds the units
// and parameters prefixes: "hz" is compared as the units prefix followed by hz.
struct ExpectedControl {
    uint32_t index;
    const char* symbol;
    const char* name;
    float min, max, def;
    const char* unit;
    const char* designation;
    bool logarithmic;
};

// Ports are looked up by the indices of lv2_ports.h, so a Turtle that numbers them in another
// order fails at the symbol.
TEST_F(Lv2Turtle, ControlPortsAreTheParameterTable) {
    const ExpectedControl expected[] = {
        {lv2PortCutoff, "cutoff", "Cutoff", 20.0f, 20000.0f, 1000.0f, "hz", "cutoffFrequency",
         true},
        {lv2PortGain, "gain", "Gain", -20.0f, 20.0f, 0.0f, "db", "gain", false},
    };
    // Two control and two audio ports. With the audio test below, this exact count leaves no room
    // for an undescribed extra port.
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), 4u);
    for (const ExpectedControl& e : expected) {
        SCOPED_TRACE(e.symbol);
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, e.index);
        ASSERT_NE(port, nullptr);
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), e.symbol);
        // The name is a new node that the caller frees, while the symbol above belongs to the
        // port.
        LilvNode* name = lilv_port_get_name(plugin, port);
        EXPECT_STREQ(lilv_node_as_string(name), e.name);
        lilv_node_free(name);
        EXPECT_TRUE(lilv_port_is_a(plugin, port, node(lv2 + "ControlPort")));
        EXPECT_TRUE(lilv_port_is_a(plugin, port, node(lv2 + "InputPort")));
        LilvNode* def = nullptr;
        LilvNode* min = nullptr;
        LilvNode* max = nullptr;
        lilv_port_get_range(plugin, port, &def, &min, &max);
        // lilv leaves a limit null when the Turtle lacks it; stop before reading a number from it.
        ASSERT_TRUE(def && min && max);
        // Comparing bits allows no tolerance and also tells 0.0 from -0.0, which == would take as
        // equal: a gain default of -0.0 fails.
        EXPECT_EQ(std::bit_cast<uint32_t>(lilv_node_as_float(min)), std::bit_cast<uint32_t>(e.min));
        EXPECT_EQ(std::bit_cast<uint32_t>(lilv_node_as_float(max)), std::bit_cast<uint32_t>(e.max));
        EXPECT_EQ(std::bit_cast<uint32_t>(lilv_node_as_float(def)), std::bit_cast<uint32_t>(e.def));
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);
        EXPECT_EQ(portValue(port, units + "unit"), units + e.unit);
        EXPECT_EQ(portValue(port, lv2 + "designation"), param + e.designation);
        // Checked both ways: the cutoff must have the property and the gain must not.
        EXPECT_EQ(lilv_port_has_property(plugin, port, node(pprops + "logarithmic")),
                  e.logarithmic);
    }
}

TEST_F(Lv2Turtle, AudioPortsAreOneMonoInputAndOutput) {
    const struct {
        uint32_t index;
        const char* symbol;
        const char* direction;
    } expected[] = {{lv2PortInput, "in", "InputPort"}, {lv2PortOutput, "out", "OutputPort"}};
    for (const auto& e : expected) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, e.index);
        ASSERT_NE(port, nullptr);
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), e.symbol);
        // A port has a class for what it carries and another for its direction, and
        // lilv_port_is_a() asks for one at a time.
        EXPECT_TRUE(lilv_port_is_a(plugin, port, node(lv2 + "AudioPort"))) << e.symbol;
        EXPECT_TRUE(lilv_port_is_a(plugin, port, node(lv2 + e.direction))) << e.symbol;
    }
}

// The presets are the factory list, by label, with its values to the bit.
TEST_F(Lv2Turtle, PresetsAreTheFactoryList) {
    // Keyed by label and then by port symbol, because RDF gives the presets and their ports no
    // order to compare by.
    std::map<std::string, std::map<std::string, float>> expected;
    for (const factoryPreset& preset : factoryPresets) {
        // Narrowed to float, the type lilv returns for the port values, so that the bits can be
        // compared.
        expected[preset.label] = {{"cutoff", static_cast<float>(preset.cutoffHz)},
                                  {"gain", static_cast<float>(preset.gainDb)}};
    }

    LilvNodes* presets = lilv_plugin_get_related(plugin, node(pset + "Preset"));
    ASSERT_NE(presets, nullptr);
    std::map<std::string, std::map<std::string, float>> found;
    LILV_FOREACH(nodes, i, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        // The preset's own description is in the file its rdfs:seeAlso names, which lilv reads
        // only on request. Without this the label would not be found.
        lilv_world_load_resource(world, preset);
        LilvNode* label = lilv_world_get(world, preset, node(rdfs + "label"), nullptr);
        ASSERT_NE(label, nullptr) << lilv_node_as_uri(preset);
        // The map copies the label as its key, so the node can be freed while the reference stays
        // in use.
        std::map<std::string, float>& values = found[lilv_node_as_string(label)];
        lilv_node_free(label);
        LilvNodes* ports = lilv_world_find_nodes(world, preset, node(lv2 + "port"), nullptr);
        LILV_FOREACH(nodes, p, ports) {
            const LilvNode* port = lilv_nodes_get(ports, p);
            LilvNode* symbol = lilv_world_get(world, port, node(lv2 + "symbol"), nullptr);
            LilvNode* value = lilv_world_get(world, port, node(pset + "value"), nullptr);
            ASSERT_TRUE(symbol && value);
            values[lilv_node_as_string(symbol)] = lilv_node_as_float(value);
            lilv_node_free(symbol);
            lilv_node_free(value);
        }
        lilv_nodes_free(ports);
    }
    lilv_nodes_free(presets);
    // Equal counts, with every expected label found below, make the two sets of labels the same.
    ASSERT_EQ(found.size(), expected.size());
    for (const auto& [label, values] : expected) {
        SCOPED_TRACE(label);
        ASSERT_EQ(found.count(label), 1u);
        // Exactly two values: a preset that sets a further port fails here.
        ASSERT_EQ(found[label].size(), 2u);
        for (const auto& [symbol, value] : values) {
            EXPECT_EQ(std::bit_cast<uint32_t>(found[label][symbol]), std::bit_cast<uint32_t>(value))
                << symbol;
        }
    }
}

// Version A.B.C.D: minor 2 (1000 A + B), micro 2 (1000 C + D), both even.
TEST_F(Lv2Turtle, VersionIsTheProductsByTheEvenRule) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // A result of 4 means all four numbers were read; a shorter version such as 1.2.3 gives 3 and
    // stops the test.
    ASSERT_EQ(sscanf(HS1_VERSION, "%u.%u.%u.%u", &a, &b, &c, &d), 4);
    LilvNodes* minor = lilv_plugin_get_value(plugin, node(lv2 + "minorVersion"));
    LilvNodes* micro = lilv_plugin_get_value(plugin, node(lv2 + "microVersion"));
    ASSERT_TRUE(minor && micro);
    EXPECT_EQ(lilv_node_as_int(lilv_nodes_get_first(minor)), static_cast<int>(2 * (1000 * a + b)));
    EXPECT_EQ(lilv_node_as_int(lilv_nodes_get_first(micro)), static_cast<int>(2 * (1000 * c + d)));
    lilv_nodes_free(minor);
    lilv_nodes_free(micro);
}

TEST_F(Lv2Turtle, NamesTheProductAndItsClass) {
    LilvNode* name = lilv_plugin_get_name(plugin);
    EXPECT_STREQ(lilv_node_as_string(name), HS1_PLUGIN_NAME);
    lilv_node_free(name);
    LilvNode* author = lilv_plugin_get_author_name(plugin);
    EXPECT_STREQ(author ? lilv_node_as_string(author) : "", HS1_VENDOR);
    lilv_node_free(author);
    // Hosts that load lv2core's vocabulary show the class from these types.
    LilvNodes* types =
        lilv_plugin_get_value(plugin, node("http://www.w3.org/1999/02/22-rdf-syntax-ns#type"));
    // The plain rdf:type values are read because the fixture has not loaded lv2core's classes,
    // where lilv_plugin_get_class() would look.
    EXPECT_TRUE(lilv_nodes_contains(types, node(lv2 + "FilterPlugin")));
    lilv_nodes_free(types);
    // lilv_plugin_has_feature() accepts optional and required features alike; the empty required
    // list below shows that this one is optional.
    EXPECT_TRUE(lilv_plugin_has_feature(plugin, node(lv2 + "hardRTCapable")));
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    EXPECT_EQ(lilv_nodes_size(required), 0u);
    lilv_nodes_free(required);
}

// The manifest stays small, as LV2 advises: the ports are in the second file.
TEST_F(Lv2Turtle, TheManifestOnlyPointsToTheDescription) {
    // Read as plain text, since lilv merges all files of a bundle and could not tell which one a
    // statement came from.
    std::ifstream manifest(HS1_LV2_BUNDLE "/manifest.ttl");
    std::stringstream text;
    text << manifest.rdbuf();
    EXPECT_NE(text.str().find("rdfs:seeAlso"), std::string::npos);
    // This also matches longer names that begin the same way, such as lv2:portProperty.
    EXPECT_EQ(text.str().find("lv2:port"), std::string::npos);
    const LilvNode* library = lilv_plugin_get_library_uri(plugin);
    ASSERT_NE(library, nullptr);
    // Turns the file URI into a path, decoding any escapes. The result is allocated by lilv and
    // must go back through lilv_free().
    char* path = lilv_file_uri_parse(lilv_node_as_uri(library), nullptr);
    EXPECT_EQ(std::string(path), std::string(HS1_LV2_BINARY));
    lilv_free(path);
}

} // namespace
