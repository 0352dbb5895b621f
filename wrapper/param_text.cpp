// SPDX-License-Identifier: MIT
#include "param_text.h"

#include "value_text.h"

namespace {

bool isDigit(TChar unit) {
    return unit >= u'0' && unit <= u'9';
}

} // namespace

// The number text is the format-free one, widened unit by unit: it is ASCII.
void parameterFormatValue(double value, TChar* string) {
    char text[numberTextCapacity];
    const size_t length = numberTextWrite(value, text);
    // The bound is inclusive so that the terminating zero is copied as well.
    for (size_t i = 0; i <= length; ++i) {
        string[i] = static_cast<TChar>(text[i]);
    }
}

// [any thread]
void TCharToD(const TChar* text, double* value) {
    bool negative = false;
    if (*text == u'-') {
        negative = true;
        ++text;
    }
    double acc = 0.0;
    while (isDigit(*text)) {
        // Summing in a double lets a very long run of digits lose precision rather than overflow
        // an integer.
        acc = acc * 10.0 + static_cast<double>(*text - u'0');
        ++text;
    }
    if (*text == u'.' && isDigit(text[1])) {
        ++text;
        double weight = 1.0;
        while (isDigit(*text)) {
            // For "2.25" the weights are 0.1 and 0.01, taking acc from 2 to 2.2 to 2.25; 0.1 is
            // inexact in binary, so the last bits can differ from a correctly rounded parse.
            weight = weight * 0.1;
            acc = acc + static_cast<double>(*text - u'0') * weight;
            ++text;
        }
    }
    *value = negative ? -acc : acc;
}
