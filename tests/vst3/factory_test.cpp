// SPDX-License-Identifier: MIT
// The factory's information, class list and instance creation.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "factory.h"
#include "ids.h"
#include "product_info.h"

namespace {

// Checks what the plug-in factory tells a host: its own description, the two classes it lists, and
// the objects it creates. Records are filled with one canary byte before each call, so the tests
// see which bytes the factory wrote as well as what they hold. One table of expected texts serves
// the three class-info variants, and a second table pairs class ids with interface ids for
// createInstance. Objects that are created are released again within the same row.
constexpr unsigned char canary = 0xAB;

template <class Record> Record canaryFilled() {
    Record record;
    // Fills padding too, so a whole record can be scanned afterwards. This suits only plain C
    // structs like the ones used here.
    memset(&record, canary, sizeof record);
    return record;
}

// True when every byte of [begin, end) still holds the canary.
bool untouched(const void* begin, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(begin);
    for (size_t i = 0; i < size; ++i) {
        // A write of the canary value itself would go unnoticed.
        if (bytes[i] != canary) {
            return false;
        }
    }
    return true;
}

// An 8-bit field holds text and terminator, and nothing after it was written.
template <size_t N> void expectField(const char (&field)[N], const std::string& text) {
    // Leaves room for the terminator and also keeps the unsigned N - size - 1 below from wrapping
    // around. Being fatal, it leaves this helper before the later reads.
    ASSERT_LT(text.size(), N);
    EXPECT_EQ(std::string(field), text);
    EXPECT_TRUE(untouched(field + text.size() + 1, N - text.size() - 1)) << text;
}

std::u16string wide(const char16* text) {
    return std::u16string(text);
}

// A UTF-16 field of 64 units holding text and zeros to the end.
void expectWholeField(const char16 (&field)[64], const std::u16string& text) {
    EXPECT_EQ(wide(field), text);
    // Starts at the terminator, so the text's end and the padding after it are checked alike.
    for (size_t i = text.size(); i < 64; ++i) {
        EXPECT_EQ(field[i], 0) << "unit " << i;
    }
}

class Factory : public ::testing::Test {
  protected:
    // A shared object whose count stays at 1, so the tests never have to release it.
    IPluginFactory3* factory = GetPluginFactory();
};

TEST_F(Factory, AnswersEveryFactoryInterfaceWithItselfUncounted) {
    for (const char* iid : {Steinberg_FUnknown_iid, Steinberg_IPluginFactory_iid,
                            Steinberg_IPluginFactory2_iid, Steinberg_IPluginFactory3_iid}) {
        void* obj = nullptr;
        EXPECT_EQ(factory->vtbl->queryInterface(factory, iid, &obj), kResultOk);
        EXPECT_EQ(obj, factory);
    }
    // Starts out non-null so that the null expected after the refusal must have been written by
    // the call.
    void* obj = factory;
    EXPECT_EQ(factory->vtbl->queryInterface(factory, Steinberg_Vst_IComponent_iid, &obj),
              kNoInterface);
    EXPECT_EQ(obj, nullptr);
    for (int i = 0; i < 3; ++i) {
        // Both calls answer 1 however often they are repeated: the factory does not count its
        // references.
        EXPECT_EQ(factory->vtbl->addRef(factory), 1u);
        EXPECT_EQ(factory->vtbl->release(factory), 1u);
    }
}

TEST_F(Factory, ReportsVendorAndUnicodeFlag) {
    auto info = canaryFilled<PFactoryInfo>();
    ASSERT_EQ(factory->vtbl->getFactoryInfo(factory, &info), kResultOk);
    expectField(info.vendor, HS1_VENDOR);
    EXPECT_GT(strlen(info.url), 0u);
    EXPECT_GT(strlen(info.email), 0u);
    EXPECT_EQ(info.flags, 16);
    EXPECT_EQ(factory->vtbl->countClasses(factory), 2);
    EXPECT_EQ(factory->vtbl->setHostContext(factory, nullptr), kNotImplemented);
}

TEST_F(Factory, RefusesClassIndexesOutsideTheList) {
    // The list holds indexes 0 and 1, so 2 is the first one past it, and -1 catches a check that
    // tests only the upper end.
    for (int32 index : {-1, 2, 0x7FFFFFFF}) {
        auto info = canaryFilled<PClassInfo>();
        auto info2 = canaryFilled<PClassInfo2>();
        auto infoW = canaryFilled<PClassInfoW>();
        EXPECT_EQ(factory->vtbl->getClassInfo(factory, index, &info), kInvalidArgument);
        EXPECT_EQ(factory->vtbl->getClassInfo2(factory, index, &info2), kInvalidArgument);
        EXPECT_EQ(factory->vtbl->getClassInfoUnicode(factory, index, &infoW), kInvalidArgument);
        // A refused index must leave the whole record alone, not just the fields a host is likely
        // to read.
        EXPECT_TRUE(untouched(&info, sizeof info));
        EXPECT_TRUE(untouched(&info2, sizeof info2));
        EXPECT_TRUE(untouched(&infoW, sizeof infoW));
    }
}

struct ClassTexts {
    const char* cid;
    std::string category;
    std::string name;
    uint32 classFlags;
    std::string subCategories;
};

// The order matters: the position here is the class index passed to the factory, with the
// processor at 0 and the controller at 1.
const ClassTexts classes[2] = {
    {dataPluginCID, HS1_PLUGIN_CATEGORY, HS1_PLUGIN_NAME, 1, HS1_SUBCATEGORIES},
    {dataControllerCID, HS1_CONTROLLER_CATEGORY, HS1_CONTROLLER_NAME, 0, ""},
};

TEST_F(Factory, DescribesBothClassesInAllThreeVariants) {
    for (int32 index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const ClassTexts& expected = classes[index];

        auto info = canaryFilled<PClassInfo>();
        ASSERT_EQ(factory->vtbl->getClassInfo(factory, index, &info), kResultOk);
        EXPECT_EQ(memcmp(info.cid, expected.cid, 16), 0);
        EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
        expectField(info.category, expected.category);
        expectField(info.name, expected.name);

        auto info2 = canaryFilled<PClassInfo2>();
        ASSERT_EQ(factory->vtbl->getClassInfo2(factory, index, &info2), kResultOk);
        EXPECT_EQ(memcmp(info2.cid, expected.cid, 16), 0);
        expectField(info2.name, expected.name);
        EXPECT_EQ(info2.classFlags, expected.classFlags);
        expectField(info2.subCategories, expected.subCategories);
        // The class leaves its vendor empty; the name is given in the factory's own info.
        expectField(info2.vendor, "");
        expectField(info2.version, HS1_VERSION);
        expectField(info2.sdkVersion, HS1_SDK_VERSION_8BIT);

        auto infoW = canaryFilled<PClassInfoW>();
        ASSERT_EQ(factory->vtbl->getClassInfoUnicode(factory, index, &infoW), kResultOk);
        EXPECT_EQ(memcmp(infoW.cid, expected.cid, 16), 0);
        EXPECT_EQ(infoW.cardinality, 0x7FFFFFFF);
        expectField(infoW.category, expected.category);
        // Widens char by char, which is right only while the class names are plain ASCII.
        expectWholeField(infoW.name, std::u16string(expected.name.begin(), expected.name.end()));
        EXPECT_EQ(infoW.classFlags, expected.classFlags);
        expectField(infoW.subCategories, expected.subCategories);
        EXPECT_EQ(infoW.vendor[0], 0);
        // Unlike name and version, vendor gets only its terminator and is not zero-filled. The
        // pointer moves by one unit of two bytes, hence the 2 taken off the size in bytes.
        EXPECT_TRUE(untouched(infoW.vendor + 1, sizeof infoW.vendor - 2));
        expectWholeField(infoW.version, HS1_U16(HS1_VERSION));
        expectWholeField(infoW.sdkVersion, HS1_U16(HS1_SDK_VERSION));
    }
}

// createInstance: which interface comes back, or which failure.
struct CreateCase {
    const char* label;
    const char* cid;
    const char* iid;
    tresult result;
    bool objWritten; // false: obj keeps what the caller had in it
};

TEST_F(Factory, CreateInstanceAnswersEveryRow) {
#if defined(_WIN32)
    // The class id with its bytes laid out as on the other platforms. The same words in the wrong
    // order name a different class, and the factory must not accept them.
    const TUID otherOrderPlugin = VST3_UID_PLAIN(HS1_PLUGIN_CID_WORDS);
#else
    const TUID otherOrderPlugin = VST3_UID_COM(HS1_PLUGIN_CID_WORDS);
#endif
    // The failures share one result code but differ in obj: an unknown class sets it to null,
    // while a known class asked for an interface it does not give leaves it alone. IMidiMapping is
    // refused for the controller here although a query on a living controller does answer it, so
    // creation accepts fewer interfaces than queryInterface.
    const CreateCase cases[] = {
        {"processor as FUnknown", dataPluginCID, Steinberg_FUnknown_iid, kResultOk, true},
        {"processor as IPluginBase", dataPluginCID, Steinberg_IPluginBase_iid, kResultOk, true},
        {"processor as IComponent", dataPluginCID, Steinberg_Vst_IComponent_iid, kResultOk, true},
        {"processor as IAudioProcessor", dataPluginCID, Steinberg_Vst_IAudioProcessor_iid,
         kResultOk, true},
        {"processor as context requirements", dataPluginCID,
         Steinberg_Vst_IProcessContextRequirements_iid, kResultOk, true},
        {"processor as IEditController", dataPluginCID, Steinberg_Vst_IEditController_iid,
         kNoInterface, false},
        {"controller as FUnknown", dataControllerCID, Steinberg_FUnknown_iid, kResultOk, true},
        {"controller as IEditController", dataControllerCID, Steinberg_Vst_IEditController_iid,
         kResultOk, true},
        {"controller as IMidiMapping", dataControllerCID, Steinberg_Vst_IMidiMapping_iid,
         kNoInterface, false},
        {"controller as IComponent", dataControllerCID, Steinberg_Vst_IComponent_iid, kNoInterface,
         false},
        {"unknown class", Steinberg_Vst_IComponent_iid, Steinberg_FUnknown_iid, kNoInterface, true},
        {"class id in the other byte order", otherOrderPlugin, Steinberg_FUnknown_iid, kNoInterface,
         true},
    };
    int sentinel = 0;
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Neither null nor an object from the factory, so the three outcomes, created, cleared and
        // untouched, can be told apart.
        void* obj = &sentinel;
        EXPECT_EQ(factory->vtbl->createInstance(factory, c.cid, c.iid, &obj), c.result);
        if (c.result == kResultOk) {
            ASSERT_NE(obj, nullptr);
            // A fresh record: count 1, and the release frees it.
            auto* unknown = static_cast<FUnknown*>(obj);
            EXPECT_EQ(unknown->vtbl->addRef(unknown), 2u);
            EXPECT_EQ(unknown->vtbl->release(unknown), 1u);
            EXPECT_EQ(unknown->vtbl->release(unknown), 0u);
        } else if (c.objWritten) {
            EXPECT_EQ(obj, nullptr);
        } else {
            EXPECT_EQ(obj, &sentinel);
        }
    }
}

} // namespace
