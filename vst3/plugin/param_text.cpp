// SPDX-License-Identifier: MIT
#include "param_text.h"

#include "parameters.h"

namespace {

// The powers of ten the digit loop compares against are built by repeated
// multiplication, so the length limits must be built the same way.
constexpr double repeatedPowerOfTen(int exponent) {
    double p = 1.0;
    for (int i = 0; i < exponent; ++i) {
        p = p * 10.0;
    }
    return p;
}

// A String128 holds k integer digits + ".dd" + terminator for k <= 124, one
// digit fewer with a sign. A value reaching the next power gets one digit
// more than fits.
constexpr double fixedLimitUnsigned = repeatedPowerOfTen(124);
constexpr double fixedLimitSigned = repeatedPowerOfTen(123);

constexpr double largestFinite = 0x1.FFFFFFFFFFFFFp+1023;

constexpr double tenth = 0.1;
// tenth * tenth in double, not the double nearest to 0.01.
constexpr double hundredthByProduct = 0.010000000000000002;
static_assert(hundredthByProduct == tenth * tenth);

// Truncation toward zero. Every quotient the fixed form takes lies within a
// rounding error of [0, 10), so the conversion is always defined.
int truncatedDigit(double quotient) {
    return static_cast<int>(quotient);
}

TChar digitUnit(int digit) {
    return static_cast<TChar>(u'0' + digit);
}

// The fixed form, in exactly this order of double operations. v is not
// negative, not NaN and below the length limit.
TChar* writeFixed(double v, TChar* out) {
    if (v < 1.0) {
        *out++ = u'0';
    } else {
        double p = 1.0;
        while (v >= p) {
            p = p * 10.0;
        }
        p = p * tenth;
        while (p >= 1.0) {
            int d = truncatedDigit(v / p);
            *out++ = digitUnit(d);
            v = v - static_cast<double>(d) * p;
            p = p * tenth;
        }
    }
    *out++ = u'.';
    int d = truncatedDigit(v / tenth);
    *out++ = digitUnit(d);
    v = v - static_cast<double>(d) * tenth;
    *out++ = digitUnit(truncatedDigit(v / hundredthByProduct));
    return out;
}

// Mantissa in [1, 10) in the fixed form, then 'e' and the decimal exponent
// (at most 308; only huge values take this form). Division by ten keeps the
// code to plain arithmetic; its rounding can only touch the third digit of a
// mantissa within 1e-13 of a boundary.
TChar* writeScientific(double v, TChar* out) {
    int exponent = 0;
    while (v >= 10.0) {
        v = v / 10.0;
        ++exponent;
    }
    out = writeFixed(v, out);
    *out++ = u'e';
    TChar digits[4];
    int count = 0;
    do {
        digits[count++] = static_cast<TChar>(u'0' + exponent % 10);
        exponent /= 10;
    } while (exponent > 0);
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

TChar* writeAscii(const char* text, TChar* out) {
    while (*text) {
        *out++ = static_cast<TChar>(*text++);
    }
    return out;
}

bool isDigit(TChar unit) {
    return unit >= u'0' && unit <= u'9';
}

} // namespace

void parameterFormatValue(double value, TChar* string) {
    TChar* out = string;
    double v = value;
    if (v != v) {
        *writeAscii("nan", out) = 0;
        return;
    }
    bool negative = v < 0.0;
    if (negative) {
        *out++ = u'-';
        v = -v;
    }
    if (v > largestFinite) {
        out = writeAscii("inf", out);
    } else if (v >= (negative ? fixedLimitSigned : fixedLimitUnsigned)) {
        out = writeScientific(v, out);
    } else {
        out = writeFixed(v, out);
    }
    *out = 0;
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
        acc = acc * 10.0 + static_cast<double>(*text - u'0');
        ++text;
    }
    if (*text == u'.' && isDigit(text[1])) {
        ++text;
        double weight = 1.0;
        while (isDigit(*text)) {
            weight = weight * 0.1;
            acc = acc + static_cast<double>(*text - u'0') * weight;
            ++text;
        }
    }
    *value = negative ? -acc : acc;
}
