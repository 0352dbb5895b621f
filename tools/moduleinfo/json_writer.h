// A small writer of indented JSON text: objects, arrays, strings, numbers
// and booleans, with commas and escapes taken care of.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

class JsonWriter {
  public:
    // Containers. Inside an object each value follows a key().
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(const std::string& name);

    void value(const std::string& text);
    void value(const char* text) { value(std::string(text)); }
    void value(int64_t number);
    void value(bool flag);

    // The text so far; complete once every container is closed.
    const std::string& text() const { return out_; }

  private:
    void beforeValue();
    void open(char bracket);
    void close(char bracket);
    void newline();

    struct Level {
        bool empty = true;
    };
    std::string out_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

// `text` as a JSON string literal, quotes included.
std::string jsonQuoted(const std::string& text);
