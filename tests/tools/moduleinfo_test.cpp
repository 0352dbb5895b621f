// SPDX-License-Identifier: MIT
// The bundle's moduleinfo.json as a host reads it instead of loading the
// module: valid JSON in the published layout, with the factory's texts.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ids.h"
#include "json_value.h"
#include "product_info.h"

namespace {

using Kind = JsonValue::Kind;

// A class id as moduleinfo.json writes it: its four words in hex digits.
std::string cidText(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4) {
    // Eight digits for each of four words make 32 characters, and the 33rd byte holds the
    // terminator. The zero padding keeps every word at full width: 0x1A comes out as 0000001A, so
    // the words can't run together ambiguously.
    char text[33];
    snprintf(text, sizeof text, "%08X%08X%08X%08X", w1, w2, w3, w4);
    return text;
}

class ModuleInfo : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ifstream file(HS1_MODULEINFO_JSON);
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // reads a root that was never filled.
        ASSERT_TRUE(file) << "missing " << HS1_MODULEINFO_JSON;
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(JsonParser::parse(text.str(), root)) << text.str();
        ASSERT_EQ(root.kind, Kind::Object);
    }

    // Looks up a key without ending the test: a missing key or a wrong kind is recorded as a
    // failure, and the caller still gets a value to read. The reference points into the object
    // passed in, or to the static empty value, which has to outlive the call.
    const JsonValue& at(const JsonValue& object, const std::string& key, Kind kind) {
        const JsonValue* value = object.find(key);
        static const JsonValue none;
        EXPECT_NE(value, nullptr) << "no \"" << key << "\"";
        if (!value) {
            return none;
        }
        EXPECT_EQ(value->kind, kind) << "\"" << key << "\"";
        return *value;
    }
    std::string text(const JsonValue& object, const std::string& key) {
        return at(object, key, Kind::String).text;
    }

    // GoogleTest builds a new fixture for each test, so the file is parsed again each time.
    // References returned by at() hold only while this value is left unchanged.
    JsonValue root;
};

TEST_F(ModuleInfo, NamesTheModuleAndItsFactory) {
    // Comparing whole lists fixes the order of the keys too, and fails on an extra key as well as
    // on a missing one.
    EXPECT_EQ(root.names, (std::vector<std::string>{"Name", "Version", "Factory Info",
                                                    "Compatibility", "Classes"}));
    EXPECT_EQ(text(root, "Name"), "tl_example_fx_hs1");
    EXPECT_EQ(text(root, "Version"), HS1_VERSION);
    EXPECT_TRUE(at(root, "Compatibility", Kind::Array).items.empty());

    const JsonValue& factory = at(root, "Factory Info", Kind::Object);
    EXPECT_EQ(text(factory, "Vendor"), HS1_VENDOR);
    EXPECT_FALSE(text(factory, "URL").empty());
    EXPECT_FALSE(text(factory, "E-Mail").empty());
    const JsonValue& flags = at(factory, "Flags", Kind::Object);
    EXPECT_FALSE(at(flags, "Classes Discardable", Kind::Bool).boolean);
    EXPECT_FALSE(at(flags, "Component Non Discardable", Kind::Bool).boolean);
    EXPECT_TRUE(at(flags, "Unicode", Kind::Bool).boolean);
}

struct ExpectedClass {
    std::string cid;
    const char* category;
    const char* name;
    std::vector<std::string> subCategories;
    // A double because it is compared with the number of a parsed JSON value.
    double classFlags;
};

TEST_F(ModuleInfo, ListsBothClassesWithTheirTexts) {
    // In the order the file must list them, as entries are matched by index. Each CID macro
    // expands to the four arguments of cidText.
    const std::vector<ExpectedClass> expected = {
        {cidText(HS1_PLUGIN_CID_WORDS), HS1_PLUGIN_CATEGORY, HS1_PLUGIN_NAME, {"Fx", "Filter"}, 1},
        {cidText(HS1_CONTROLLER_CID_WORDS), HS1_CONTROLLER_CATEGORY, HS1_CONTROLLER_NAME, {}, 0},
    };
    const JsonValue& classes = at(root, "Classes", Kind::Array);
    // Fatal, because the loop indexes the parsed classes by the expected count.
    ASSERT_EQ(classes.items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("class " + std::to_string(i));
        const JsonValue& entry = classes.items[i];
        EXPECT_EQ(entry.names, (std::vector<std::string>{
                                   "CID", "Category", "Name", "Vendor", "Version", "SDKVersion",
                                   "Sub Categories", "Class Flags", "Cardinality", "Snapshots"}));
        EXPECT_EQ(text(entry, "CID"), expected[i].cid);
        EXPECT_EQ(text(entry, "Category"), expected[i].category);
        EXPECT_EQ(text(entry, "Name"), expected[i].name);
        EXPECT_EQ(text(entry, "Vendor"), HS1_VENDOR); // the factory's, as the class names none
        EXPECT_EQ(text(entry, "Version"), HS1_VERSION);
        EXPECT_EQ(text(entry, "SDKVersion"), HS1_SDK_VERSION);
        std::vector<std::string> sub;
        for (const JsonValue& item : at(entry, "Sub Categories", Kind::Array).items) {
            sub.push_back(item.text);
        }
        EXPECT_EQ(sub, expected[i].subCategories);
        EXPECT_EQ(at(entry, "Class Flags", Kind::Number).number, expected[i].classFlags);
        // The largest signed 32-bit integer, which a double holds exactly, so comparing for
        // equality is sound.
        EXPECT_EQ(at(entry, "Cardinality", Kind::Number).number, 2147483647.0);
        EXPECT_TRUE(at(entry, "Snapshots", Kind::Array).items.empty());
    }
}

} // namespace
