// SPDX-License-Identifier: MIT
// A host's first steps with the built bundle: load, enter, read the factory
// and both classes, create both objects, query and release them, exit.
#include <gtest/gtest.h>

#include <string.h>

#include <filesystem>
#include <string>

#include "ids.h"
#include "product_info.h"
#include "interface_calls.h"
#include "plugin_module.h"

namespace {

// The VST 3 folder of the processor these tests were compiled for.
#if defined(__x86_64__)
constexpr const char* binaryFolder = "x86_64-linux";
#elif defined(__aarch64__)
constexpr const char* binaryFolder = "aarch64-linux";
#endif

TEST(Bundle, LaysOutTheStandardDirectories) {
    namespace fs = std::filesystem;
    // Each parent_path() climbs one directory: the first gives the processor folder, the second
    // the directory that also holds Resources, the third the bundle itself. Nothing is loaded
    // here.
    fs::path binary(HS1_BUNDLE_BINARY);
    EXPECT_EQ(binary.parent_path().filename(), binaryFolder);
    EXPECT_TRUE(fs::is_directory(binary.parent_path().parent_path() / "Resources"));
    EXPECT_EQ(binary.parent_path().parent_path().parent_path().filename(),
              "tl_example_fx_hs1.vst3");
}

TEST(Bundle, HostSeesTheFactoryAndBothClasses) {
    PluginModule module;
    // A fatal check, since everything below goes through the factory of the opened module.
    ASSERT_TRUE(module.open(HS1_BUNDLE_BINARY)) << module.error();
    IPluginFactory3* factory = module.factory();

    PFactoryInfo info{};
    ASSERT_EQ(factory->vtbl->getFactoryInfo(factory, &info), kResultOk);
    EXPECT_STREQ(info.vendor, HS1_VENDOR);
    ASSERT_EQ(factory->vtbl->countClasses(factory), 2);

    PClassInfo2 classes[2]{};
    for (int32 i = 0; i < 2; ++i) {
        ASSERT_EQ(factory->vtbl->getClassInfo2(factory, i, &classes[i]), kResultOk);
    }
    // Class ids are 16 raw bytes that may contain zeros, so they are compared with memcmp and not
    // as strings. The index matters too: the processor is class 0, the controller class 1.
    EXPECT_EQ(memcmp(classes[0].cid, dataPluginCID, 16), 0);
    EXPECT_STREQ(classes[0].category, HS1_PLUGIN_CATEGORY);
    EXPECT_STREQ(classes[0].subCategories, HS1_SUBCATEGORIES);
    EXPECT_EQ(memcmp(classes[1].cid, dataControllerCID, 16), 0);
    EXPECT_STREQ(classes[1].category, HS1_CONTROLLER_CATEGORY);

    // The processor, asked for IAudioProcessor, answers FUnknown with IComponent.
    auto* processor =
        hostCreate<IAudioProcessor>(factory, dataPluginCID, Steinberg_Vst_IAudioProcessor_iid);
    ASSERT_NE(processor, nullptr);
    auto* component = hostQuery<IComponent>(processor, Steinberg_FUnknown_iid);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(hostQuery<IComponent>(processor, Steinberg_Vst_IComponent_iid), component);
    // Three references are out by now: one from the creation and one from each query, including
    // the query inside the check above. Both interfaces draw on one count, so the releases return
    // 2, 1 and 0 whichever pointer they go through.
    EXPECT_EQ(component->vtbl->release(component), 2u);
    EXPECT_EQ(component->vtbl->release(component), 1u);
    EXPECT_EQ(processor->vtbl->release(processor), 0u);

    auto* controller =
        hostCreate<IEditController>(factory, dataControllerCID, Steinberg_Vst_IEditController_iid);
    ASSERT_NE(controller, nullptr);
    auto* mapping = hostQuery<IMidiMapping>(controller, Steinberg_Vst_IMidiMapping_iid);
    ASSERT_NE(mapping, nullptr);
    // A refused query must not add a reference, or the two releases below would return 2 and 1
    // instead of 1 and 0.
    EXPECT_EQ(hostQuery<IComponent>(controller, Steinberg_Vst_IComponent_iid), nullptr);
    EXPECT_EQ(controller->vtbl->release(controller), 1u);
    EXPECT_EQ(mapping->vtbl->release(mapping), 0u);

    void* obj = nullptr;
    // The controller hands out IMidiMapping when queried, yet creating it directly under that
    // interface is refused and leaves obj null, so there is nothing to release before the exit.
    EXPECT_EQ(factory->vtbl->createInstance(factory, dataControllerCID,
                                            Steinberg_Vst_IMidiMapping_iid, &obj),
              kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_TRUE(module.exit());
}

} // namespace
