// SPDX-License-Identifier: MIT
// What a Windows host sees of the built bundle: COM result values and class
// identifiers in COM byte order; identifiers in plain order are strangers.
#include <gtest/gtest.h>

#include <string.h>

#include "ids.h"
#include "interface_calls.h"
#include "plugin_module.h"

namespace {

using Bytes = unsigned char[16];

// Written out byte by byte, independent of the header's macros.
const Bytes pluginCom = {0x19, 0x1C, 0xBB, 0xF6, 0x69, 0x33, 0xD6, 0x49,
                         0x90, 0x93, 0x3A, 0xB1, 0xED, 0x5E, 0x83, 0x99};
// The same identifier as pluginCom, read as words with the high byte first. COM order reverses the
// first four bytes (F6 BB 1C 19 becomes 19 1C BB F6) and each of the next two pairs (33 69 becomes
// 69 33, 49 D6 becomes D6 49). The last eight bytes are equal in both orders.
const Bytes pluginPlain = {0xF6, 0xBB, 0x1C, 0x19, 0x33, 0x69, 0x49, 0xD6,
                           0x90, 0x93, 0x3A, 0xB1, 0xED, 0x5E, 0x83, 0x99};
const Bytes controllerCom = {0xD4, 0xE3, 0xF2, 0xB6, 0xE0, 0xBD, 0x79, 0x41,
                             0xB4, 0xB1, 0x0E, 0xC4, 0xC1, 0x9C, 0xB8, 0x18};
const Bytes controllerPlain = {0xB6, 0xF2, 0xE3, 0xD4, 0xBD, 0xE0, 0x41, 0x79,
                               0xB4, 0xB1, 0x0E, 0xC4, 0xC1, 0x9C, 0xB8, 0x18};
const Bytes componentCom = {0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43,
                            0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
const Bytes componentPlain = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                              0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
const Bytes editControllerCom = {0xE3, 0xBB, 0xD7, 0xDC, 0x42, 0x77, 0x8D, 0x44,
                                 0xA8, 0x74, 0xAA, 0xCC, 0x97, 0x9C, 0x75, 0x9E};
const Bytes factoryPlain = {0x7A, 0x4D, 0x81, 0x1C, 0x52, 0x11, 0x4A, 0x1F,
                            0xAE, 0xD9, 0xD2, 0xEE, 0x0B, 0x43, 0xBF, 0x9F};

// The method tables take identifiers as const char*, while the tables above are unsigned so that
// bytes over 0x7F need no cast. Only the view changes, nothing is copied.
const char* id(const Bytes& bytes) {
    return reinterpret_cast<const char*>(bytes);
}
// tresult is signed and these failure values have the top bit set, so they would compare as
// negative numbers. The cast lets them be checked against unsigned hex literals.
uint32 bits(tresult result) {
    return static_cast<uint32>(result);
}

class WindowsBundle : public ::testing::Test {
  protected:
    // A failed ASSERT here makes gtest skip the test body, so no test calls through a null
    // factory.
    void SetUp() override {
        ASSERT_TRUE(module.open(HS1_BUNDLE_BINARY)) << module.error();
        factory = module.factory();
    }
    // A member and not a local of SetUp, so the opened module lives as long as the test body that
    // calls through factory.
    PluginModule module;
    IPluginFactory3* factory = nullptr;
};

TEST_F(WindowsBundle, ReportsComResultValues) {
    EXPECT_EQ(bits(factory->vtbl->setHostContext(factory, nullptr)), 0x80004001u);

    // Starts non-null, so the null check below proves that the refusal wrote to it.
    void* obj = factory;
    EXPECT_EQ(bits(factory->vtbl->queryInterface(factory, id(factoryPlain), &obj)), 0x80004002u);
    EXPECT_EQ(obj, nullptr);

    PClassInfo info{};
    // The factory lists classes 0 and 1, so 2 is the first index past the end.
    EXPECT_EQ(bits(factory->vtbl->getClassInfo(factory, 2, &info)), 0x80070057u);

    auto* component = hostCreate<IComponent>(factory, id(pluginCom), id(componentCom));
    ASSERT_NE(component, nullptr);
    auto* processor = hostQuery<IAudioProcessor>(component, Steinberg_Vst_IAudioProcessor_iid);
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(bits(processor->vtbl->canProcessSampleSize(processor, kSample64)), 0x80004001u);
    BusInfo bus{};
    EXPECT_EQ(bits(component->vtbl->getBusInfo(component, kAudio, kInput, 1, &bus)), 0x80070057u);
    // The queried interface holds its own reference on the component. It has to go first, or the
    // release below would not reach 0.
    processor->vtbl->release(processor);
    EXPECT_EQ(component->vtbl->release(component), 0u);
}

TEST_F(WindowsBundle, ClassIdsComeBackInComOrder) {
    PClassInfo info{};
    ASSERT_EQ(factory->vtbl->getClassInfo(factory, 0, &info), kResultOk);
    EXPECT_EQ(memcmp(info.cid, pluginCom, 16), 0);
    ASSERT_EQ(factory->vtbl->getClassInfo(factory, 1, &info), kResultOk);
    EXPECT_EQ(memcmp(info.cid, controllerCom, 16), 0);

    auto* component = hostCreate<IComponent>(factory, id(pluginCom), id(componentCom));
    ASSERT_NE(component, nullptr);
    // Zeroed, so a match can only come from the call. The answer has to equal the id of class 1
    // above, because a host uses it to create the controller.
    TUID controllerClass{};
    ASSERT_EQ(component->vtbl->getControllerClassId(component, controllerClass), kResultOk);
    EXPECT_EQ(memcmp(controllerClass, controllerCom, 16), 0);
    EXPECT_EQ(component->vtbl->release(component), 0u);
}

TEST_F(WindowsBundle, PlainOrderIdentifiersAreNotRecognised) {
    struct Creation {
        const char* what;
        const Bytes& cid;
        const Bytes& iid;
    };
    // Each row has one identifier in plain order and the other in COM order, so the refusal can be
    // put down to the plain one.
    const Creation refused[] = {
        {"plain processor class", pluginPlain, componentCom},
        {"plain controller class", controllerPlain, editControllerCom},
        {"plain IComponent", pluginCom, componentPlain},
    };
    for (const Creation& c : refused) {
        SCOPED_TRACE(c.what);
        // Starts null because the last row names a known class, and createInstance then leaves the
        // caller's pointer as it was instead of clearing it.
        void* obj = nullptr;
        EXPECT_EQ(bits(factory->vtbl->createInstance(factory, id(c.cid), id(c.iid), &obj)),
                  0x80004002u);
        EXPECT_EQ(obj, nullptr);
    }

    auto* component = hostCreate<IComponent>(factory, id(pluginCom), id(componentCom));
    ASSERT_NE(component, nullptr);
    // Unlike createInstance with a known class, queryInterface clears the pointer on refusal, so a
    // non-null start is the stronger check here.
    void* obj = component;
    EXPECT_EQ(bits(component->vtbl->queryInterface(component, id(componentPlain), &obj)),
              0x80004002u);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(component->vtbl->release(component), 0u);

    // The counterpart to the refused rows: the same class and interface in COM order do create a
    // controller.
    auto* controller =
        hostCreate<IEditController>(factory, id(controllerCom), id(editControllerCom));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->vtbl->release(controller), 0u);
}

} // namespace
