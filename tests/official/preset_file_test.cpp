// SPDX-License-Identifier: MIT
// The factory preset files as the VST 3 SDK's own reader (PresetFile) takes
// them: each names our processor class and hands setState exactly the state
// blob of its values, the built plug-in takes it and saves the same bytes,
// and a file naming another class is refused.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "factory_presets.h"
#include "official_host.h"
#include "product_info.h"
#include "public.sdk/source/vst/vstpresetfile.h"

namespace {

using namespace officialHost;

const std::filesystem::path presetFolder =
    std::filesystem::path(HS1_VST3_PRESETS_DIR) / HS1_VENDOR / HS1_PLUGIN_NAME;

// Binary mode keeps the bytes free of newline translation. A file that cannot be opened gives an
// empty vector rather than an error, so a missing preset shows up later as a failed load.
std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The state blob of a preset: Cutoff then Gain, float32 little-endian.
std::vector<uint8_t> blobOf(const factoryPreset& preset) {
    std::vector<uint8_t> blob;
    // The cast to float comes first because the blob holds 32-bit values; the bits of the wider
    // type would not fit the layout.
    for (auto value : {static_cast<float>(preset.cutoffHz), static_cast<float>(preset.gainDb)}) {
        const auto bits = std::bit_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            // Shifting takes the lowest byte first whatever the byte order of the machine: 1000.0f
            // has the bits 0x447A0000 and is pushed as 00 00 7A 44.
            blob.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
    }
    return blob;
}

// A component that only keeps what setState reads from its stream.
class StateRecorder final : public Counted<vst::IComponent> {
  public:
    // Appends to what was received before instead of replacing it, so a second call would lengthen
    // the record as well as raise the count.
    sdk::tresult PLUGIN_API setState(sdk::IBStream* state) override {
        ++calls;
        uint8_t buffer[64];
        sdk::int32 got = 0;
        // Reads in pieces of up to 64 bytes until a read fails or delivers nothing. An 8-byte blob
        // takes one read that delivers it and a second that ends the loop, so surplus bytes after
        // the values would be recorded too.
        while (state->read(buffer, sizeof buffer, &got) == sdk::kResultOk && got > 0) {
            received.insert(received.end(), buffer, buffer + got);
        }
        return sdk::kResultOk;
    }
    // The remaining methods only satisfy the interface. They refuse or report no buses, since
    // these tests look at nothing but setState.
    sdk::tresult PLUGIN_API initialize(sdk::FUnknown*) override { return sdk::kNotImplemented; }
    sdk::tresult PLUGIN_API terminate() override { return sdk::kNotImplemented; }
    sdk::tresult PLUGIN_API getControllerClassId(sdk::TUID) override {
        return sdk::kNotImplemented;
    }
    sdk::tresult PLUGIN_API setIoMode(vst::IoMode) override { return sdk::kNotImplemented; }
    sdk::int32 PLUGIN_API getBusCount(vst::MediaType, vst::BusDirection) override { return 0; }
    sdk::tresult PLUGIN_API getBusInfo(vst::MediaType, vst::BusDirection, sdk::int32,
                                       vst::BusInfo&) override {
        return sdk::kNotImplemented;
    }
    sdk::tresult PLUGIN_API getRoutingInfo(vst::RoutingInfo&, vst::RoutingInfo&) override {
        return sdk::kNotImplemented;
    }
    sdk::tresult PLUGIN_API activateBus(vst::MediaType, vst::BusDirection, sdk::int32,
                                        sdk::TBool) override {
        return sdk::kNotImplemented;
    }
    sdk::tresult PLUGIN_API setActive(sdk::TBool) override { return sdk::kNotImplemented; }
    sdk::tresult PLUGIN_API getState(sdk::IBStream*) override { return sdk::kNotImplemented; }

    int calls = 0;
    std::vector<uint8_t> received;
};

// With the controller left null, only the component is given state, which is all the recorder
// tests need. Each call builds its own stream, so no read position carries over between loads.
bool loadInto(const std::vector<uint8_t>& file, vst::IComponent* component,
              vst::IEditController* controller = nullptr) {
    HostStream stream(file);
    return vst::PresetFile::loadPreset(&stream, pluginCid, component, controller);
}

} // namespace

TEST(FactoryPresetFiles, AreOneFilePerPresetNamedByItsLabel) {
    std::set<std::string> expected;
    for (const factoryPreset& preset : factoryPresets) {
        expected.insert(std::string(preset.label) + ".vstpreset");
    }
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(presetFolder)) {
        found.insert(entry.path().filename().string());
    }
    // Comparing whole sets catches a preset without a file as well as a leftover file without a
    // preset.
    EXPECT_EQ(found, expected) << "in " << presetFolder;
}

TEST(FactoryPresetFiles, HandSetStateExactlyTheirValuesBlob) {
    for (const factoryPreset& preset : factoryPresets) {
        SCOPED_TRACE(preset.label);
        const std::vector<uint8_t> file =
            fileBytes(presetFolder / (std::string(preset.label) + ".vstpreset"));
        StateRecorder recorder;
        ASSERT_TRUE(loadInto(file, &recorder));
        // The count is checked beside the bytes because two calls that each delivered half of the
        // blob would leave the same record.
        EXPECT_EQ(recorder.calls, 1);
        EXPECT_EQ(recorder.received, blobOf(preset));
    }
}

TEST(FactoryPresetFiles, NamingAnotherClassAreRefused) {
    const std::vector<uint8_t> file =
        fileBytes(presetFolder / (std::string(factoryPresets[0].label) + ".vstpreset"));
    // The class id's 32 characters follow 'VST3' and the version.
    constexpr size_t classIdStart = 8;
    for (size_t i = classIdStart; i < classIdStart + 32; ++i) {
        std::vector<uint8_t> other = file;
        // The replacement always differs from the character it overwrites: a '0' becomes '1' and
        // anything else becomes '0'. One position changes per round, so a comparison that skipped
        // any of the 32 would be noticed.
        other[i] = other[i] == '0' ? '1' : '0';
        StateRecorder recorder;
        EXPECT_FALSE(loadInto(other, &recorder)) << "class id character " << i - classIdStart;
        // A refusal must come before the state is handed over; returning false after calling
        // setState would already have changed the processor.
        EXPECT_EQ(recorder.calls, 0);
    }
}

// What a host does with a preset: the SDK's loader hands the file to the
// processor and the controller; the processor then saves the preset's bytes
// and the controller shows its values.
HS1_CALLS_INTO_PLUGIN void expectPluginTakes(const factoryPreset& preset,
                                             sdk::IPluginFactory* factory) {
    // Declared before the two objects are created, so it outlives their use of it between
    // initialize and terminate.
    HostContext context;
    sdk::TUID processorClass;
    pluginCid.toTUID(processorClass);
    sdk::TUID controllerClass;
    controllerCid.toTUID(controllerClass);
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance(processorClass, vst::IComponent::iid, &object),
              sdk::kResultOk);
    auto* component = static_cast<vst::IComponent*>(object);
    ASSERT_EQ(factory->createInstance(controllerClass, vst::IEditController::iid, &object),
              sdk::kResultOk);
    auto* controller = static_cast<vst::IEditController*>(object);
    ASSERT_EQ(component->initialize(&context), sdk::kResultOk);
    ASSERT_EQ(controller->initialize(&context), sdk::kResultOk);

    const std::vector<uint8_t> file =
        fileBytes(presetFolder / (std::string(preset.label) + ".vstpreset"));
    // Passing both objects makes the loader give the component's state to the controller as well,
    // which the parameter checks below depend on.
    EXPECT_TRUE(loadInto(file, component, controller));
    HostStream saved;
    EXPECT_EQ(component->getState(&saved), sdk::kResultOk);
    EXPECT_EQ(saved.bytes(), blobOf(preset));
    const vst::ParamID ids[2] = {0x6A566FCD, 0x686AF6FF};
    // The values go through float and back to double because that is what the file can carry: 0.1
    // would arrive as about 0.10000000149, and the exact comparison below would fail against the
    // unrounded number.
    const double values[2] = {static_cast<float>(preset.cutoffHz),
                              static_cast<float>(preset.gainDb)};
    for (int i = 0; i < 2; ++i) {
        // The expected position comes from the controller's own conversion, so the test holds for
        // any mapping between plain and normalized values.
        EXPECT_EQ(controller->getParamNormalized(ids[i]),
                  controller->plainParamToNormalized(ids[i], values[i]))
            << "parameter " << ids[i];
    }

    // Both objects are shut down before their references are given up, and all of this happens
    // while the caller's module is still loaded.
    controller->terminate();
    component->terminate();
    controller->release();
    component->release();
}

TEST(FactoryPresetFiles, LoadIntoThePlugInAsSaved) {
    BundleModule module(HS1_BUNDLE_BINARY);
    ASSERT_NE(module.factory(), nullptr) << module.error();
    for (const factoryPreset& preset : factoryPresets) {
        SCOPED_TRACE(preset.label);
        expectPluginTakes(preset, module.factory());
    }
}
