// The moduleinfo writer's JSON survives a strict parser whatever the texts
// hold: quotes, backslashes, control characters, UTF-8, empty containers.
#include <gtest/gtest.h>

#include <string>

#include "json_value.h"
#include "json_writer.h"

namespace {

// Writes one object through JsonWriter, parses the result with JsonParser and compares what comes
// back with what went in. The difficult texts serve as array items, and a quoted text serves as a
// key as well.
TEST(JsonWriter, TextsComeBackAsTheyWentIn) {
    // The space after \x1f ends the hex escape; without it the e and d of "edges" would be read as
    // further digits.
    const std::string texts[] = {
        "",          "plain",          "say \"hi\"", "back\\slash", "tab\tand\nnewline\r",
        "bell\x07!", "\x01\x1f edges", "Größe 1µs",  "a|b",
    };
    JsonWriter json;
    json.beginObject();
    json.key("texts");
    json.beginArray();
    for (const std::string& text : texts) {
        json.value(text);
    }
    json.endArray();
    json.key("key \"quoted\"");
    json.value(true);
    json.key("empty");
    json.beginObject();
    json.endObject();
    json.key("n");
    json.value(int64_t{-2147483648});
    json.endObject();

    JsonValue root;
    ASSERT_TRUE(JsonParser::parse(json.text(), root)) << json.text();
    const JsonValue* list = root.find("texts");
    ASSERT_NE(list, nullptr);
    // Checked fatally, since the loop below indexes items by the position in texts.
    ASSERT_EQ(list->items.size(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(list->items[i].text, texts[i]);
    }
    ASSERT_NE(root.find("key \"quoted\""), nullptr);
    EXPECT_TRUE(root.find("key \"quoted\"")->boolean);
    ASSERT_NE(root.find("empty"), nullptr);
    EXPECT_TRUE(root.find("empty")->names.empty());
    // Doubles hold -2147483648 exactly, so plain equality is enough.
    EXPECT_EQ(root.find("n")->number, -2147483648.0);
}

} // namespace
