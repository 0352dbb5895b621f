// SPDX-License-Identifier: MIT
// The moduleinfo text survives a strict parser whatever the factory's texts
// hold (quotes, backslashes, control characters, UTF-8, empty lists), with
// its keys in the published order and the published indentation.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "json_value.h"
#include "moduleinfo_json.h"

namespace {

// Describes a factory whose classes carry difficult texts, turns it into JSON with
// moduleInfoJson() and parses that back to compare every class with its source. A second test
// compares the output for a small plain factory character by character, which the parsed
// comparison cannot do because it ignores whitespace. Both tests build their FactoryDescription in
// memory. The position of a text in this list also decides which special case its class covers, so
// reordering the list moves those cases to other texts.
const std::vector<std::string> trickyTexts = {
    "",          "say \"hi\"",     "back\\slash", "tab\tand\nnewline\r",
    "bell\x07!", "\x01\x1f edges", "Größe 1µs",
};

FactoryDescription trickyFactory() {
    FactoryDescription factory;
    factory.vendor = "Vendor \"Q\" \\ µ";
    factory.url = "http://example.invalid/a?b=c&d";
    factory.email = "";
    factory.flags = kFactoryFlagUnicode | kFactoryFlagClassesDiscardable;
    for (size_t i = 0; i < trickyTexts.size(); ++i) {
        ClassDescription entry;
        memset(entry.cid, static_cast<int>(i), sizeof entry.cid);
        // Only class 0 has another category, so the first audio effect class is not the first
        // class in the list.
        entry.category = i == 0 ? "Component Controller Class" : kAudioEffectClass;
        entry.name = trickyTexts[i];
        // Odd classes name their own vendor and even ones leave it empty, so both the class's text
        // and the fallback are covered.
        entry.vendor = i % 2 ? trickyTexts[i] : ""; // empty: the factory's
        entry.version = "1.2." + std::to_string(i);
        // The doubled bar makes an empty part that must vanish. Class 2 gives "|Fx||back\slash|",
        // expected as "Fx" and "back\slash"; class 0 adds an empty text and leaves just "Fx";
        // class 1 has no subcategories at all.
        entry.subCategories = i == 1 ? "" : "|Fx||" + trickyTexts[i] + "|";
        // The largest 32-bit value must come back as 4294967295; written as a signed number it
        // would be -1.
        entry.classFlags = 0xFFFFFFFFu;
        // Spelled as a subtraction because 2147483648 does not fit an int, so its negation would
        // not be an int expression either.
        entry.cardinality = -2147483647 - 1;
        factory.classes.push_back(entry);
    }
    return factory;
}

TEST(ModuleInfoJson, TextsComeBackAsTheFactoryGaveThem) {
    FactoryDescription factory = trickyFactory();
    std::string text = moduleInfoJson("name \"with\" quotes", factory);
    JsonValue root;
    ASSERT_TRUE(JsonParser::parse(text, root)) << text;
    EXPECT_EQ(root.find("Name")->text, "name \"with\" quotes");
    // The first audio effect class gives the module's version.
    EXPECT_EQ(root.find("Version")->text, "1.2.1");
    const JsonValue* info = root.find("Factory Info");
    ASSERT_NE(info, nullptr);
    // Comparing the whole list of names checks the order and also that no further key is present.
    EXPECT_EQ(info->names, (std::vector<std::string>{"Vendor", "URL", "E-Mail", "Flags"}));
    EXPECT_EQ(info->find("Vendor")->text, factory.vendor);
    EXPECT_EQ(info->find("URL")->text, factory.url);
    const JsonValue* flags = info->find("Flags");
    EXPECT_TRUE(flags->find("Classes Discardable")->boolean);
    // The one flag the factory does not set, to show that the flags are told apart.
    EXPECT_FALSE(flags->find("Component Non Discardable")->boolean);
    EXPECT_TRUE(flags->find("Unicode")->boolean);

    const JsonValue* classes = root.find("Classes");
    ASSERT_NE(classes, nullptr);
    ASSERT_EQ(classes->items.size(), trickyTexts.size());
    for (size_t i = 0; i < trickyTexts.size(); ++i) {
        SCOPED_TRACE("class " + std::to_string(i));
        const JsonValue& entry = classes->items[i];
        EXPECT_EQ(entry.find("Name")->text, trickyTexts[i]);
        EXPECT_EQ(entry.find("Vendor")->text, i % 2 ? trickyTexts[i] : factory.vendor);
        std::vector<std::string> sub;
        for (const JsonValue& item : entry.find("Sub Categories")->items) {
            sub.push_back(item.text);
        }
        std::vector<std::string> expected;
        // Class 1 keeps the empty list, which must come back as an array without items, not as one
        // holding an empty text.
        if (i != 1) {
            expected = {"Fx"};
            if (!trickyTexts[i].empty()) {
                expected.push_back(trickyTexts[i]);
            }
        }
        EXPECT_EQ(sub, expected);
        EXPECT_EQ(entry.find("Class Flags")->number, 4294967295.0);
        EXPECT_EQ(entry.find("Cardinality")->number, -2147483648.0);
    }
}

// The layout hosts and people have read so far: two-space indent, "key":
// value, empty containers on one line, a newline at the end.
TEST(ModuleInfoJson, KeepsThePublishedLayout) {
    // The flags and the class's vendor are left unset: the expected text shows three false flags
    // and the factory's "V" as the class's vendor.
    FactoryDescription factory;
    factory.vendor = "V";
    factory.url = "U";
    factory.email = "E";
    ClassDescription entry;
    // Sixteen equal bytes give 32 digits that read the same in any byte order, so this checks the
    // length and upper case of the id but not the order of its bytes.
    memset(entry.cid, 0xAB, sizeof entry.cid);
    entry.category = kAudioEffectClass;
    entry.name = "N";
    entry.version = "1.0";
    entry.sdkVersion = "S";
    entry.subCategories = "Fx";
    entry.classFlags = 1;
    entry.cardinality = 2147483647;
    factory.classes.push_back(entry);
    // An exact comparison: any change to spacing, key order or the final newline fails here, even
    // if the JSON still means the same.
    EXPECT_EQ(moduleInfoJson("M", factory), R"({
  "Name": "M",
  "Version": "1.0",
  "Factory Info": {
    "Vendor": "V",
    "URL": "U",
    "E-Mail": "E",
    "Flags": {
      "Classes Discardable": false,
      "Component Non Discardable": false,
      "Unicode": false
    }
  },
  "Compatibility": [],
  "Classes": [
    {
      "CID": "ABABABABABABABABABABABABABABABAB",
      "Category": "Audio Module Class",
      "Name": "N",
      "Vendor": "V",
      "Version": "1.0",
      "SDKVersion": "S",
      "Sub Categories": [
        "Fx"
      ],
      "Class Flags": 1,
      "Cardinality": 2147483647,
      "Snapshots": []
    }
  ]
}
)");
}

} // namespace
