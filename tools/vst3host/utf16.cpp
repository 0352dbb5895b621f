// SPDX-License-Identifier: MIT
#include "utf16.h"

#include <stdint.h>

namespace {

// Converts text between UTF-16 and UTF-8 by way of single code points. Each direction decodes one
// character from its input, checks it, and passes it to the append helper for the other encoding.
// Input that cannot be decoded is replaced by this code point, so neither conversion reports an
// error. Nothing is shared between calls.
constexpr uint32_t replacement = 0xFFFD;

// The ranges decide the byte count. U+20AC falls in the third and becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void appendUtf16(std::u16string& out, uint32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
    } else {
        // The 20 bits left after the subtraction are split in halves: U+1F600 becomes 0xF600,
        // giving D83D and DE00.
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (code >> 10));
        out += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    }
}

bool isHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}
bool isLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

} // namespace

std::string utf8FromUtf16(const char16* text, size_t capacity) {
    std::string out;
    for (size_t i = 0; i < capacity && text[i] != 0; ++i) {
        uint32_t unit = text[i];
        // The next unit is read only if it lies within the capacity, so a high surrogate in the
        // last place counts as unpaired.
        if (isHighSurrogate(unit) && i + 1 < capacity && isLowSurrogate(text[i + 1])) {
            uint32_t low = text[++i];
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, replacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string utf16FromUtf8(const std::string& text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        uint32_t lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length; a stray continuation byte such as 0x80 fits no
        // pattern and yields 0.
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 0 || i + length > text.size()) {
            appendUtf16(out, replacement);
            ++i;
            continue;
        }
        // The mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
        uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            uint32_t next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Three bytes can spell a surrogate and four a value above U+10FFFF; neither is a
        // character.
        if (!valid || code > 0x10FFFF || isHighSurrogate(code) || isLowSurrogate(code)) {
            code = replacement;
        }
        appendUtf16(out, code);
        i += length;
    }
    return out;
}
