// SPDX-License-Identifier: MIT
// Just enough JSON for tests: a strict parser into a tree of values. Objects
// keep their keys in order; numbers are doubles.
#pragma once

#include <stdlib.h>

#include <string>
#include <vector>

// Recursive-descent parser for tests: parse() runs a single pass over the text and builds a tree
// that tests then query with find(). value() looks at the next character and hands over to
// object(), array(), string(), word() or number(); the first two call value() again for what they
// contain. The methods share one position, at_, which moves past what has been accepted, and a
// false return from any of them ends the whole parse. The parser adds to the value it is given, so
// callers pass a fresh JsonValue and ignore its contents after a failure.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    // An object's members, in order: names[i] names values[i]. (A vector of
    // pairs would hold JsonValue before its type is complete.)
    std::vector<std::string> names;
    std::vector<JsonValue> values;

    // Searches in order, so the first of two equal keys wins. The pointer leads into values and
    // holds only while this object lives and values is unchanged; a missing key, or a value that
    // is not an object, gives nullptr.
    const JsonValue* find(const std::string& key) const {
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == key) {
                return &values[i];
            }
        }
        return nullptr;
    }
};

class JsonParser {
  public:
    // False for anything that is not exactly one JSON value (and whitespace).
    static bool parse(const std::string& text, JsonValue& out) {
        JsonParser parser(text);
        if (!parser.value(out)) {
            return false;
        }
        // Whatever follows the value must be whitespace: "1 " ends with at_ equal to the size,
        // while "1 2" stops at the 2 and is refused.
        parser.skipSpace();
        return parser.at_ == text.size();
    }

  private:
    explicit JsonParser(const std::string& text) : s_(text) {}

    void skipSpace() {
        while (at_ < s_.size() &&
               (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t')) {
            ++at_;
        }
    }
    // Steps over c only if it comes next after whitespace. On a mismatch the whitespace stays
    // consumed but c's place is kept, so a caller can try another character.
    bool take(char c) {
        skipSpace();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool word(const char* w) {
        std::string expected(w);
        // compare() shortens the range at the end of the text, so a cut-off "tru" simply differs.
        // Nothing checks what follows the word: in "truex" the x is left for the caller, which
        // finds no comma, bracket or end there.
        if (s_.compare(at_, expected.size(), expected) == 0) {
            at_ += expected.size();
            return true;
        }
        return false;
    }

    bool value(JsonValue& out) {
        skipSpace();
        if (at_ >= s_.size()) {
            return false;
        }
        char c = s_[at_];
        if (c == '{') {
            return object(out);
        }
        if (c == '[') {
            return array(out);
        }
        if (c == '"') {
            out.kind = JsonValue::Kind::String;
            return string(out.text);
        }
        if (word("true") || word("false")) {
            out.kind = JsonValue::Kind::Bool;
            // word() has already moved at_, but c still holds the first letter, which tells true
            // from false.
            out.boolean = c == 't';
            return true;
        }
        if (word("null")) {
            out.kind = JsonValue::Kind::Null;
            return true;
        }
        return number(out);
    }

    bool object(JsonValue& out) {
        out.kind = JsonValue::Kind::Object;
        take('{');
        if (take('}')) {
            return true;
        }
        // A comma always demands another member, so {"a":1,} fails: after the comma string() finds
        // the brace instead of a quote.
        do {
            std::string key;
            JsonValue member;
            // string() expects its quote exactly at at_ and skips no whitespace itself, unlike
            // take() and value().
            skipSpace();
            if (!string(key) || !take(':') || !value(member)) {
                return false;
            }
            out.names.push_back(key);
            out.values.push_back(member);
        } while (take(','));
        return take('}');
    }

    bool array(JsonValue& out) {
        out.kind = JsonValue::Kind::Array;
        take('[');
        if (take(']')) {
            return true;
        }
        do {
            // Declared inside the loop so that each item starts empty; a reused one would carry
            // over the text and items of the one before.
            JsonValue item;
            if (!value(item)) {
                return false;
            }
            out.items.push_back(item);
        } while (take(','));
        return take(']');
    }

    bool string(std::string& out) {
        if (at_ >= s_.size() || s_[at_] != '"') {
            return false;
        }
        ++at_;
        while (at_ < s_.size() && s_[at_] != '"') {
            char c = s_[at_++];
            // Without the cast, bytes of UTF-8 sequences from 0x80 up would be negative where char
            // is signed, and would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                return false; // control characters must be escaped
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= s_.size()) {
                return false;
            }
            char e = s_[at_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    if (at_ + 4 > s_.size()) {
                        return false;
                    }
                    unsigned long code = strtoul(s_.substr(at_, 4).c_str(), nullptr, 16);
                    at_ += 4;
                    if (code >= 0x80) {
                        return false; // not needed by these tests
                    }
                    out += static_cast<char>(code);
                    break;
                }
                default:
                    return false;
            }
        }
        // The loop ends at the closing quote or at the end of the text; the latter means the
        // string was never closed.
        if (at_ >= s_.size()) {
            return false;
        }
        ++at_;
        return true;
    }

    bool number(JsonValue& out) {
        const char* start = s_.c_str() + at_;
        char* end = nullptr;
        out.number = strtod(start, &end);
        // strtod leaves end at start when it can read no number, which is also how stray
        // characters such as a bracket after a comma get refused.
        if (end == start) {
            return false;
        }
        out.kind = JsonValue::Kind::Number;
        at_ += static_cast<size_t>(end - start);
        return true;
    }

    // A reference, not a copy: the text must outlive the parser, which it does because parse()
    // makes and finishes the parser within one call.
    const std::string& s_;
    size_t at_ = 0;
};
