/*
 * Builds indented JSON by appending to one string, out_. Every key, value and opening bracket
 * first passes through beforeValue, which settles the comma and line break from the innermost
 * entry of levels_ and from afterKey_. Opening a container pushes a level and closing pops it, so
 * the depth of levels_ also sets the indentation. Calls must nest properly, since nothing here
 * checks that a closing bracket matches its opening one.
 */
#include "json_writer.h"

#include <stdio.h>

std::string jsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is
                // signed and be taken for a control character.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out += c; // UTF-8 passes through
                }
        }
    }
    return out + "\"";
}

void JsonWriter::newline() {
    out_ += '\n';
    out_.append(2 * levels_.size(), ' ');
}

void JsonWriter::beforeValue() {
    // The value stays on its key's line. The flag is used up here, so the next key gets its comma
    // again.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!levels_.empty()) {
        if (!levels_.back().empty) {
            out_ += ',';
        }
        levels_.back().empty = false;
        newline();
    }
}

void JsonWriter::open(char bracket) {
    beforeValue();
    out_ += bracket;
    levels_.push_back({});
}

void JsonWriter::close(char bracket) {
    // The level must still be open when its state is read. Popping before newline() aligns the
    // bracket with the parent, and an empty container stays on one line as [].
    bool empty = levels_.back().empty;
    levels_.pop_back();
    if (!empty) {
        newline();
    }
    out_ += bracket;
    if (levels_.empty()) {
        out_ += '\n';
    }
}

void JsonWriter::beginObject() {
    open('{');
}
void JsonWriter::endObject() {
    close('}');
}
void JsonWriter::beginArray() {
    open('[');
}
void JsonWriter::endArray() {
    close(']');
}

void JsonWriter::key(const std::string& name) {
    beforeValue();
    out_ += jsonQuoted(name) + ": ";
    afterKey_ = true;
}

void JsonWriter::value(const std::string& text) {
    beforeValue();
    out_ += jsonQuoted(text);
}

void JsonWriter::value(int64_t number) {
    beforeValue();
    out_ += std::to_string(number);
}

void JsonWriter::value(bool flag) {
    beforeValue();
    out_ += flag ? "true" : "false";
}
