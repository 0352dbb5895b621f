// SPDX-License-Identifier: MIT
// Fuzzes the controller's text conversions: the whole input as UTF-16 text
// into getParamValueByString (and the exported TCharToD), and every 8 bytes
// of it as a double into getParamStringByValue.
//
// Invariants: the text of any value ends within the 128 units of a String128
// and nothing past unit 127 is written; it is "nan", "inf", "-inf", the
// fixed form -?d+.dd or the scientific form -?d.dde<d+>, signed exactly when
// the value is below zero, and reads back to the value cut to two decimals
// (or to three digits for the scientific form). Parsing follows the
// documented grammar, stops at the first unit that does not fit and never
// reads past the terminator. An id that names no parameter writes nothing.
#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "param_text.h"
#include "plugin_objects.h"

namespace {

constexpr size_t string128 = 128;
constexpr char16_t canary = 0xBEEF;

bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

// The documented grammar: an optional '-', digits, and a '.' that counts
// only when a digit follows it; the weights of the decimals come from
// repeated multiplication by 0.1.
double referenceParse(const char16_t* text) {
    bool negative = *text == u'-';
    if (negative) {
        ++text;
    }
    double acc = 0.0;
    for (; isDigit(*text); ++text) {
        acc = acc * 10.0 + static_cast<double>(*text - u'0');
    }
    if (*text == u'.' && isDigit(text[1])) {
        double weight = 1.0;
        for (++text; isDigit(*text); ++text) {
            weight = weight * 0.1;
            acc = acc + static_cast<double>(*text - u'0') * weight;
        }
    }
    return negative ? -acc : acc;
}

bool sameDouble(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b) || (isnan(a) && isnan(b));
}

void fuzzParse(IEditController* controller, const std::vector<char16_t>& text, ParamID stranger) {
    // Sized exactly, so a read past the terminator is caught.
    std::vector<char16_t> owned(text);
    owned.push_back(0);
    double reference = referenceParse(owned.data());

    double parsed = -1234.0;
    TCharToD(owned.data(), &parsed);
    FUZZ_CHECK(sameDouble(parsed, reference), "TCharToD follows the grammar");

    for (ParamID id : parameterIds) {
        double normalized = -1234.0;
        tresult result =
            controller->vtbl->getParamValueByString(controller, id, owned.data(), &normalized);
        double expected = controller->vtbl->plainParamToNormalized(controller, id, reference);
        if (isfinite(expected)) {
            FUZZ_CHECK(result == kResultOk, "a text with a finite value is read");
            FUZZ_CHECK(sameDouble(normalized, expected), "the text's number, mapped to normalized");
        } else {
            FUZZ_CHECK(result == kResultFalse, "a text without a finite value is refused");
            FUZZ_CHECK(normalized == -1234.0, "a refused text writes nothing");
        }
    }
    double untouched = -1234.0;
    FUZZ_CHECK(controller->vtbl->getParamValueByString(controller, stranger, owned.data(),
                                                       &untouched) == kResultFalse,
               "an unknown id is refused");
    FUZZ_CHECK(untouched == -1234.0, "an unknown id writes nothing");
}

// Checks one formatted text against the plain value it shows.
void checkText(const std::u16string& text, double plain) {
    if (isnan(plain)) {
        FUZZ_CHECK(text == u"nan", "a NaN shows as nan");
        return;
    }
    if (isinf(plain)) {
        FUZZ_CHECK(text == (plain > 0 ? u"inf" : u"-inf"), "an infinity shows as inf");
        return;
    }
    bool negative = plain < 0;
    FUZZ_CHECK(!text.empty() && (text[0] == u'-') == negative, "signed exactly when below zero");
    size_t i = negative ? 1 : 0;
    size_t integerDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++integerDigits;
    }
    FUZZ_CHECK(integerDigits >= 1, "an integer part");
    FUZZ_CHECK(i + 2 < text.size() && text[i] == u'.' && isDigit(text[i + 1]) &&
                   isDigit(text[i + 2]),
               "a point and two decimals");
    i += 3;
    double magnitude = fabs(plain);
    double shown = fabs(referenceParse(text.c_str()));
    if (i == text.size()) {
        // Cut, not rounded: at most one hundredth below, never above, give
        // or take the rounding of the digit arithmetic.
        double slack = 1e-9 + magnitude * 1e-12;
        FUZZ_CHECK(shown <= magnitude + slack, "the fixed form never shows more");
        FUZZ_CHECK(magnitude - shown < 0.01 + slack, "the fixed form is cut to hundredths");
        return;
    }
    FUZZ_CHECK(integerDigits == 1 && text[i] == u'e' && i + 1 < text.size(),
               "a scientific form has one integer digit and an exponent");
    int exponent = 0;
    for (++i; i < text.size(); ++i) {
        FUZZ_CHECK(isDigit(text[i]) && exponent < 1000, "the exponent is a short number");
        exponent = exponent * 10 + (text[i] - u'0');
    }
    double value = shown * pow(10.0, exponent);
    FUZZ_CHECK(value <= magnitude * (1 + 1e-12) && value >= magnitude * (1 - 0.0101),
               "the scientific form is the value cut to three digits");
}

void fuzzFormat(IEditController* controller, double normalized, ParamID stranger) {
    for (ParamID id : parameterIds) {
        char16_t buffer[2 * string128];
        std::fill(std::begin(buffer), std::end(buffer), canary);
        FUZZ_CHECK(controller->vtbl->getParamStringByValue(controller, id, normalized, buffer) ==
                       kResultOk,
                   "every value of a parameter has a text");
        size_t end = 0;
        while (end < string128 && buffer[end] != 0) {
            ++end;
        }
        FUZZ_CHECK(end < string128, "the text ends within a String128");
        for (size_t i = string128; i < 2 * string128; ++i) {
            FUZZ_CHECK(buffer[i] == canary, "nothing is written past unit 127");
        }
        double plain = controller->vtbl->normalizedParamToPlain(controller, id, normalized);
        checkText(std::u16string(buffer, end), plain);
    }
    char16_t buffer[2 * string128];
    std::fill(std::begin(buffer), std::end(buffer), canary);
    FUZZ_CHECK(controller->vtbl->getParamStringByValue(controller, stranger, normalized, buffer) ==
                   kResultFalse,
               "an unknown id is refused");
    for (char16_t unit : buffer) {
        FUZZ_CHECK(unit == canary, "an unknown id writes nothing");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IEditController* controller = createController();
    FuzzInput header(data, size);
    ParamID stranger = header.value<ParamID>();
    if (stranger == cutoffId || stranger == gainId) {
        stranger ^= 1;
    }

    std::vector<char16_t> text(size / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        memcpy(&text[i], data + 2 * i, 2);
    }
    fuzzParse(controller, text, stranger);

    for (size_t offset = 0; offset + 8 <= size && offset < 8 * 16; offset += 8) {
        double normalized;
        memcpy(&normalized, data + offset, 8);
        fuzzFormat(controller, normalized, stranger);
    }
    destroy(controller);
    return 0;
}
