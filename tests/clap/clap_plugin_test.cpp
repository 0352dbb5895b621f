// SPDX-License-Identifier: MIT
// The built CLAP plug-in as a host scans it: the entry, the descriptor, the
// ports in both configurations, the parameters and their texts, the
// extensions offered and declined, and the rates activate refuses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "clap_host.h"

namespace {

// These tests question the plug-in through its C interface alone, each with its own ClapBinary
// and, where one is needed, its own instance. A null entry, factory or instance ends the test by
// ASSERT before it is used. Next to the valid answers they usually ask for the first index past
// the end or an unknown id, which has to be refused. Where a refused call must not write its
// result, the variable starts at -12345, which lies outside both parameter ranges.
TEST(ClapEntry, InitAndDeinitMayRepeat) {
    ClapBinary binary;
    ASSERT_NE(binary.entry(), nullptr);
    const clap_plugin_entry_t* entry = binary.entry();
    EXPECT_EQ(entry->clap_version.major, 1u);
    // A second init before any deinit, then both undone, then once more.
    EXPECT_TRUE(entry->init(HS1_CLAP_BINARY));
    // The constructor's init and the one above make two, so after one deinit the entry is still up
    // and has to hand out its factory.
    entry->deinit();
    EXPECT_NE(entry->get_factory(CLAP_PLUGIN_FACTORY_ID), nullptr);
    // This one undoes the init of the ClapBinary constructor. The init that follows replaces it,
    // so the destructor's deinit again has its match.
    entry->deinit();
    EXPECT_TRUE(entry->init(HS1_CLAP_BINARY));
    ClapPlugin instance(binary);
    EXPECT_NE(instance.plugin(), nullptr);
}

TEST(ClapEntry, HandsOutItsFactoriesOnly) {
    ClapBinary binary;
    ASSERT_NE(binary.entry(), nullptr);
    const clap_plugin_entry_t* entry = binary.entry();
    const void* discovery = entry->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID);
    EXPECT_NE(discovery, nullptr);
    EXPECT_EQ(entry->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT), discovery);
    EXPECT_EQ(entry->get_factory("clap.plugin-invalidation-factory/1"), nullptr);
    EXPECT_EQ(entry->get_factory(""), nullptr);
}

TEST(ClapDescriptor, IsTheProducts) {
    ClapBinary binary;
    const clap_plugin_factory_t* factory = binary.factory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->get_plugin_count(factory), 1u);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(clap_version_is_compatible(d->clap_version));
    // The texts are written out rather than taken from a header, so a change to the descriptor has
    // to be made here as well.
    EXPECT_STREQ(d->id, "com.kelvaran.tl_example_fx_hs1");
    EXPECT_STREQ(d->name, "Tamberlyn 1st-order high shelf example");
    EXPECT_STREQ(d->vendor, "Kelvaran");
    EXPECT_STREQ(d->url, "https://kelvaran.example");
    EXPECT_STREQ(d->version, "1.3.0.1");
    EXPECT_GT(strlen(d->description), 0u);
    std::vector<std::string> features;
    // features ends with a null pointer and has no count. The comparison below also fixes the
    // order.
    for (const char* const* f = d->features; *f; ++f) {
        features.emplace_back(*f);
    }
    EXPECT_EQ(features,
              (std::vector<std::string>{"audio-effect", "filter", "equalizer", "stereo", "mono"}));
    // An all-zero host is enough: an unknown id has to be refused without calling back into it.
    clap_host_t host = {};
    EXPECT_EQ(factory->create_plugin(factory, &host, "com.kelvaran.other"), nullptr);
}

TEST(ClapExtensions, OffersWhatAnEffectNeedsAndNoNotePorts) {
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    for (const char* id :
         {CLAP_EXT_AUDIO_PORTS, CLAP_EXT_AUDIO_PORTS_CONFIG, CLAP_EXT_AUDIO_PORTS_CONFIG_INFO,
          CLAP_EXT_AUDIO_PORTS_CONFIG_INFO_COMPAT, CLAP_EXT_PARAMS, CLAP_EXT_STATE,
          CLAP_EXT_LATENCY, CLAP_EXT_TAIL, CLAP_EXT_PRESET_LOAD, CLAP_EXT_PRESET_LOAD_COMPAT}) {
        EXPECT_NE(instance.extension<void>(id), nullptr) << id;
    }
    for (const char* id : {CLAP_EXT_NOTE_PORTS, "clap.gui", "clap.audio-ports-activation/2", ""}) {
        EXPECT_EQ(instance.extension<void>(id), nullptr) << id;
    }
    // CLAP lets a host ask the latency only once the plug-in is being activated, so the instance
    // is started first.
    ASSERT_TRUE(instance.start());
    EXPECT_EQ(instance.extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY)->get(instance.plugin()),
              0u);
    EXPECT_EQ(instance.extension<clap_plugin_tail_t>(CLAP_EXT_TAIL)->get(instance.plugin()), 0u);
}

// What audio-ports says in the configuration selected, and what config-info
// says of each without selecting it.
void expectMainPorts(const ClapPlugin& instance, clap_id config, uint32_t channels,
                     const char* type) {
    auto* ports = instance.extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    auto* info =
        instance.extension<clap_plugin_audio_ports_config_info_t>(CLAP_EXT_AUDIO_PORTS_CONFIG_INFO);
    EXPECT_EQ(info->current_config(instance.plugin()), config);
    for (bool isInput : {true, false}) {
        // A failed ASSERT in this helper returns from the helper only; the calling test goes on
        // with its next line.
        ASSERT_EQ(ports->count(instance.plugin(), isInput), 1u);
        clap_audio_port_info_t port = {};
        ASSERT_TRUE(ports->get(instance.plugin(), 0, isInput, &port));
        EXPECT_EQ(port.id, 0u);
        EXPECT_STREQ(port.name, isInput ? "Input" : "Output");
        EXPECT_EQ(port.flags, CLAP_AUDIO_PORT_IS_MAIN);
        EXPECT_EQ(port.channel_count, channels);
        EXPECT_STREQ(port.port_type, type);
        // Names the port on the other side, id 0 as well, that may share this one's buffer, which
        // is what allows in-place processing.
        EXPECT_EQ(port.in_place_pair, 0u);
        EXPECT_FALSE(ports->get(instance.plugin(), 1, isInput, &port));
        clap_audio_port_info_t described = {};
        ASSERT_TRUE(info->get(instance.plugin(), config, 0, isInput, &described));
        EXPECT_EQ(described.channel_count, channels);
    }
}

TEST(ClapPorts, StereoByDefaultMonoBySelectionWhileInactive) {
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    auto* configs =
        instance.extension<clap_plugin_audio_ports_config_t>(CLAP_EXT_AUDIO_PORTS_CONFIG);
    ASSERT_EQ(configs->count(instance.plugin()), 2u);
    // In the plug-in's order, since the loop takes i as the index and expects it as the id too: 0
    // is stereo, 1 is mono.
    const std::array<std::pair<const char*, uint32_t>, 2> listed = {{{"Stereo", 2}, {"Mono", 1}}};
    for (uint32_t i = 0; i < 2; ++i) {
        clap_audio_ports_config_t config = {};
        ASSERT_TRUE(configs->get(instance.plugin(), i, &config));
        EXPECT_EQ(config.id, i);
        EXPECT_STREQ(config.name, listed[i].first);
        EXPECT_EQ(config.input_port_count, 1u);
        EXPECT_EQ(config.output_port_count, 1u);
        EXPECT_TRUE(config.has_main_input && config.has_main_output);
        EXPECT_EQ(config.main_input_channel_count, listed[i].second);
        EXPECT_EQ(config.main_output_channel_count, listed[i].second);
        EXPECT_STREQ(config.main_input_port_type, i == 0 ? "stereo" : "mono");
        EXPECT_STREQ(config.main_output_port_type, i == 0 ? "stereo" : "mono");
    }
    clap_audio_ports_config_t config = {};
    EXPECT_FALSE(configs->get(instance.plugin(), 2, &config));

    expectMainPorts(instance, stereoConfig, 2, "stereo");
    // 7 is no configuration; the check after it shows that a refused select leaves the current one
    // in place.
    EXPECT_FALSE(instance.select(7));
    expectMainPorts(instance, stereoConfig, 2, "stereo");
    EXPECT_TRUE(instance.select(monoConfig));
    expectMainPorts(instance, monoConfig, 1, "mono");
    ASSERT_TRUE(instance.start());
    // The channel count may not change under a running instance: select is refused until stop()
    // has deactivated it, and mono stays.
    EXPECT_FALSE(instance.select(stereoConfig));
    expectMainPorts(instance, monoConfig, 1, "mono");
    instance.stop();
    EXPECT_TRUE(instance.select(stereoConfig));
    expectMainPorts(instance, stereoConfig, 2, "stereo");
}

// index is the place in the plug-in's list, which get_info takes; id is what the value and text
// calls take.
struct ParamCase {
    uint32_t index;
    clap_id id;
    const char* name;
    double min, max, def;
    const char* defaultText;
};

TEST(ClapParams, TheVst3IdsRangesAndDefaults) {
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    const clap_plugin_params_t* params = instance.params();
    ASSERT_EQ(params->count(instance.plugin()), 2u);
    for (const ParamCase& c :
         {ParamCase{0, cutoffId, "Cutoff", 20.0, 20000.0, 1000.0, "1000.00 Hz"},
          ParamCase{1, gainId, "Gain", -20.0, 20.0, 0.0, "0.00 dB"}}) {
        clap_param_info_t info = {};
        ASSERT_TRUE(params->get_info(instance.plugin(), c.index, &info));
        EXPECT_EQ(info.id, c.id);
        EXPECT_EQ(info.flags, CLAP_PARAM_IS_AUTOMATABLE);
        EXPECT_STREQ(info.name, c.name);
        EXPECT_STREQ(info.module, "");
        EXPECT_EQ(info.min_value, c.min);
        EXPECT_EQ(info.max_value, c.max);
        EXPECT_EQ(info.default_value, c.def);
        // A new instance holds the defaults before any event, state or preset has reached it.
        EXPECT_EQ(instance.value(c.id), c.def);
        char text[CLAP_NAME_SIZE];
        ASSERT_TRUE(params->value_to_text(instance.plugin(), c.id, c.def, text, sizeof text));
        EXPECT_STREQ(text, c.defaultText);
    }
    clap_param_info_t info = {};
    EXPECT_FALSE(params->get_info(instance.plugin(), 2, &info));
    double value = 0;
    EXPECT_FALSE(params->get_value(instance.plugin(), 0x12345678, &value));
}

struct TextCase {
    clap_id id;
    double value;
    const char* text;
};

class ClapValueText : public ::testing::TestWithParam<TextCase> {};

// The number text of the plain value and its unit, and the same text read
// back to a value whose own text it is.
TEST_P(ClapValueText, RoundTrips) {
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    const TextCase& c = GetParam();
    char text[64];
    ASSERT_TRUE(instance.params()->value_to_text(instance.plugin(), c.id, c.value, text, 64));
    EXPECT_STREQ(text, c.text);
    double back = 0;
    // Reading back gives the value of the text, not the one started from: 0.29 is written "0.28
    // dB", back is 0.28, and that is written "0.28 dB" again. So the texts are compared, not the
    // values.
    ASSERT_TRUE(instance.params()->text_to_value(instance.plugin(), c.id, text, &back));
    char again[64];
    ASSERT_TRUE(instance.params()->value_to_text(instance.plugin(), c.id, back, again, 64));
    EXPECT_STREQ(again, c.text);
}

// 19999.999 and 0.29 show that decimals are cut off, not rounded: rounding would give 20000.00 and
// 0.29. The double nearest 0.29 lies just below it.
INSTANTIATE_TEST_SUITE_P(Table, ClapValueText,
                         ::testing::Values(TextCase{cutoffId, 1000.0, "1000.00 Hz"},
                                           TextCase{cutoffId, 20.0, "20.00 Hz"},
                                           TextCase{cutoffId, 19999.999, "19999.99 Hz"},
                                           TextCase{gainId, -6.0, "-6.00 dB"},
                                           TextCase{gainId, 0.29, "0.28 dB"},
                                           TextCase{gainId, 20.0, "20.00 dB"}));

struct ReadCase {
    clap_id id;
    const char* text;
    bool accepted;
    double value;
};

class ClapTextToValue : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ClapTextToValue, ReadsNumbersAndUnitsClampedToTheRange) {
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    const ReadCase& c = GetParam();
    double value = -12345.0;
    EXPECT_EQ(instance.params()->text_to_value(instance.plugin(), c.id, c.text, &value),
              c.accepted);
    // A refused text must leave the caller's variable as it was; an accepted one gives a value in
    // the parameter's own unit.
    EXPECT_EQ(value, c.accepted ? c.value : -12345.0);
}

// Numbers outside the range are taken and clamped: "5" becomes 20 Hz, "1e9" 20000 Hz and "-40dB"
// -20 dB. "2 kHz" is scaled to 2000. Refused are a unit of the other quantity ("6 Hz" for the
// gain), words, infinity and NaN, an unknown id, and "1e999", which overflows a double and so is
// not clamped.
INSTANTIATE_TEST_SUITE_P(
    Table, ClapTextToValue,
    ::testing::Values(ReadCase{cutoffId, "2 kHz", true, 2000.0},
                      ReadCase{cutoffId, "440", true, 440.0}, ReadCase{cutoffId, "5", true, 20.0},
                      ReadCase{cutoffId, "1e9", true, 20000.0}, ReadCase{gainId, "6 dB", true, 6.0},
                      ReadCase{gainId, "+6", true, 6.0}, ReadCase{gainId, "-40dB", true, -20.0},
                      ReadCase{gainId, "6 Hz", false, 0}, ReadCase{gainId, "loud", false, 0},
                      ReadCase{gainId, "", false, 0}, ReadCase{gainId, "inf", false, 0},
                      ReadCase{gainId, "nan", false, 0}, ReadCase{gainId, "1e999", false, 0},
                      ReadCase{0x12345678, "1", false, 0}));

TEST(ClapValueText, NeverWritesPastTheCapacity) {
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    // "1000.00 Hz" has 10 characters, so capacities 0 to 10 are too small and 11 and 12 are
    // enough; 0 also covers a buffer with no room for a terminator.
    for (uint32_t capacity = 0; capacity <= 12; ++capacity) {
        std::array<char, 16> text;
        text.fill('#');
        const bool written = instance.params()->value_to_text(instance.plugin(), cutoffId, 1000.0,
                                                              text.data(), capacity);
        EXPECT_EQ(written, capacity >= 11) << capacity; // "1000.00 Hz" and its terminator
        for (size_t i = capacity; i < text.size(); ++i) {
            EXPECT_EQ(text[i], '#') << "capacity " << capacity << ", byte " << i;
        }
    }
    char text[16];
    EXPECT_FALSE(instance.params()->value_to_text(instance.plugin(), 0x12345678, 1.0, text, 16));
}

// The LV2 plug-in's instantiate refuses exactly these.
TEST(ClapLifecycle, ActivateRefusesTheRatesTheFilterCannotRunAt) {
    ClapBinary binary;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // None of these is a positive normal number as a float: zero, negative, 1e-39 below the
    // smallest normal float (about 1.18e-38), 1e39 above the largest (about 3.4e38), infinity and
    // NaN.
    for (double rate : {0.0, -48000.0, 1e-39, 1e39, inf, std::nan("")}) {
        ClapPlugin instance(binary);
        ASSERT_NE(instance.plugin(), nullptr);
        // Calls activate itself, since start() would also return false for a failed
        // start_processing.
        EXPECT_FALSE(instance.plugin()->activate(instance.plugin(), rate, 1, 512)) << rate;
    }
    // The outer two lie just inside the limits of a normal float, so the accepted range is checked
    // near its edges and not only at usual audio rates.
    for (double rate : {1.2e-38, 8000.0, 48000.0, 768000.0, 3.4e38}) {
        ClapPlugin instance(binary);
        ASSERT_NE(instance.plugin(), nullptr);
        EXPECT_TRUE(instance.start(rate)) << rate;
    }
}

TEST(ClapPresets, DiscoveredInTheModuleAndLoadedByKey) {
    ClapBinary binary;
    ASSERT_NE(binary.entry(), nullptr);
    auto* discovery = static_cast<const clap_preset_discovery_factory_t*>(
        binary.entry()->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID));
    ASSERT_NE(discovery, nullptr);
    ASSERT_EQ(discovery->count(discovery), 1u);
    const clap_preset_discovery_provider_descriptor_t* d = discovery->get_descriptor(discovery, 0);
    ASSERT_NE(d, nullptr);

    // The provider calls back through C function pointers, so the lambdas capture nothing and
    // reach this collector through indexer_data and receiver_data.
    struct Found {
        std::vector<clap_preset_discovery_location_t> locations;
        std::vector<std::string> keys;
        std::vector<std::string> plugins;
    } found;
    // Only declare_location is set; the other callbacks stay null, so the test relies on init
    // using no other.
    clap_preset_discovery_indexer_t indexer = {};
    indexer.clap_version = CLAP_VERSION;
    indexer.name = "hs1 tests";
    indexer.indexer_data = &found;
    indexer.declare_location = [](const clap_preset_discovery_indexer_t* i,
                                  const clap_preset_discovery_location_t* location) {
        // The struct is copied, the strings it points to are not, so the checks on it come before
        // destroy.
        static_cast<Found*>(i->indexer_data)->locations.push_back(*location);
        return true;
    };
    const clap_preset_discovery_provider_t* provider =
        discovery->create(discovery, &indexer, d->id);
    ASSERT_NE(provider, nullptr);
    ASSERT_TRUE(provider->init(provider));
    ASSERT_EQ(found.locations.size(), 1u);
    EXPECT_EQ(found.locations[0].kind, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN);
    EXPECT_EQ(found.locations[0].location, nullptr);
    EXPECT_EQ(found.locations[0].flags, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);

    clap_preset_discovery_metadata_receiver_t receiver = {};
    receiver.receiver_data = &found;
    receiver.begin_preset = [](const clap_preset_discovery_metadata_receiver_t* r, const char* name,
                               const char* key) {
        EXPECT_STREQ(name, key);
        static_cast<Found*>(r->receiver_data)->keys.emplace_back(key);
        return true;
    };
    receiver.add_plugin_id = [](const clap_preset_discovery_metadata_receiver_t* r,
                                const clap_universal_plugin_id_t* id) {
        static_cast<Found*>(r->receiver_data)
            ->plugins.push_back(std::string(id->abi) + ":" + id->id);
    };
    // Set although nothing is recorded, so that a provider giving flags finds a function to call.
    receiver.set_flags = [](const clap_preset_discovery_metadata_receiver_t*, uint32_t) {};
    ASSERT_TRUE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                       &receiver));
    // keys and plugins hold copies, so they can be compared after the provider is gone.
    provider->destroy(provider);
    EXPECT_EQ(found.keys, (std::vector<std::string>{"Gentle air", "Presence lift", "De-harsh",
                                                    "Darken", "Brighten"}));
    EXPECT_EQ(found.plugins, std::vector<std::string>(5, "clap:com.kelvaran.tl_example_fx_hs1"));

    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    auto* load = instance.extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    EXPECT_TRUE(load->from_location(instance.plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
                                    nullptr, "Darken"));
    EXPECT_EQ(instance.value(cutoffId), 1500.0);
    EXPECT_EQ(instance.value(gainId), -6.0);
    // A single rescan for the whole load, though two values changed, with the flag that tells the
    // host to read the values again.
    EXPECT_EQ(instance.rescans, std::vector<uint32_t>{CLAP_PARAM_RESCAN_VALUES});
    EXPECT_FALSE(load->from_location(instance.plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
                                     nullptr, "Loud"));
    // The key is a valid one, so the refusal comes from the location kind: this plug-in does not
    // load presets from files.
    EXPECT_FALSE(load->from_location(instance.plugin(), CLAP_PRESET_DISCOVERY_LOCATION_FILE,
                                     "/tmp/Darken", "Darken"));
    // Neither refused load may change the cutoff the first one set or send another rescan.
    EXPECT_EQ(instance.value(cutoffId), 1500.0);
    EXPECT_EQ(instance.rescans.size(), 1u);
}

} // namespace
