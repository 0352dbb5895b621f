// A host's first steps with the built bundle: load, enter, read the factory
// and both classes, create both objects, query and release them, exit.
#include <gtest/gtest.h>

#include <string.h>

#include <filesystem>
#include <string>

#include "host_module.h"

namespace {

const TUID pluginCid = VST3_UID(0xF6BB1C19u, 0x336949D6u, 0x90933AB1u, 0xED5E8399u);
const TUID controllerCid = VST3_UID(0xB6F2E3D4u, 0xBDE04179u, 0xB4B10EC4u, 0xC19CB818u);
const TUID iidUnknown = VST3_UID(0x00000000u, 0x00000000u, 0xC0000000u, 0x00000046u);
const TUID iidComponent = VST3_UID(0xE831FF31u, 0xF2D54301u, 0x928EBBEEu, 0x25697802u);
const TUID iidAudioProcessor = VST3_UID(0x42043F99u, 0xB7DA453Cu, 0xA569E79Du, 0x9AAEC33Du);
const TUID iidEditController = VST3_UID(0xDCD7BBE3u, 0x7742448Du, 0xA874AACCu, 0x979C759Eu);
const TUID iidMidiMapping = VST3_UID(0xDF0FF9F7u, 0x49B74669u, 0xB63AB762u, 0x9B91AB71u);

TEST(Bundle, LaysOutTheStandardDirectories) {
    namespace fs = std::filesystem;
    fs::path binary(HS1_BUNDLE_BINARY);
    EXPECT_EQ(binary.parent_path().filename(), "x86_64-linux");
    EXPECT_TRUE(fs::is_directory(binary.parent_path().parent_path() / "Resources"));
    EXPECT_EQ(binary.parent_path().parent_path().parent_path().filename(),
              "tl_example_fx_hs1.vst3");
}

TEST(Bundle, HostSeesTheFactoryAndBothClasses) {
    HostModule module;
    ASSERT_TRUE(module.load(HS1_BUNDLE_BINARY)) << module.error();
    IPluginFactory3* factory = module.factory();

    PFactoryInfo info{};
    ASSERT_EQ(factory->vtbl->getFactoryInfo(factory, &info), kResultOk);
    EXPECT_STREQ(info.vendor, "Kelvaran");
    ASSERT_EQ(factory->vtbl->countClasses(factory), 2);

    PClassInfo2 classes[2]{};
    for (int32 i = 0; i < 2; ++i) {
        ASSERT_EQ(factory->vtbl->getClassInfo2(factory, i, &classes[i]), kResultOk);
    }
    EXPECT_EQ(memcmp(classes[0].cid, pluginCid, 16), 0);
    EXPECT_STREQ(classes[0].category, "Audio Module Class");
    EXPECT_STREQ(classes[0].subCategories, "Fx|Filter");
    EXPECT_EQ(memcmp(classes[1].cid, controllerCid, 16), 0);
    EXPECT_STREQ(classes[1].category, "Component Controller Class");

    // The processor, asked for IAudioProcessor, answers FUnknown with IComponent.
    auto* processor = hostCreate<IAudioProcessor>(factory, pluginCid, iidAudioProcessor);
    ASSERT_NE(processor, nullptr);
    auto* component = hostQuery<IComponent>(processor, iidUnknown);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(hostQuery<IComponent>(processor, iidComponent), component);
    EXPECT_EQ(component->vtbl->release(component), 2u);
    EXPECT_EQ(component->vtbl->release(component), 1u);
    EXPECT_EQ(processor->vtbl->release(processor), 0u);

    auto* controller = hostCreate<IEditController>(factory, controllerCid, iidEditController);
    ASSERT_NE(controller, nullptr);
    auto* mapping = hostQuery<IMidiMapping>(controller, iidMidiMapping);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(hostQuery<IComponent>(controller, iidComponent), nullptr);
    EXPECT_EQ(controller->vtbl->release(controller), 1u);
    EXPECT_EQ(mapping->vtbl->release(mapping), 0u);

    void* obj = nullptr;
    EXPECT_EQ(factory->vtbl->createInstance(factory, controllerCid, iidMidiMapping, &obj),
              kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_TRUE(module.exit());
}

} // namespace
