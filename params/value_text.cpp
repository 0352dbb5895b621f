// SPDX-License-Identifier: MIT
#include "value_text.h"

#include <stdlib.h>
#include <string.h>

namespace {

// --- Writing ------------------------------------------------------------------

// The powers of ten the digit loop compares against are built by repeated
// multiplication, so the length limits must be built the same way.
constexpr double repeatedPowerOfTen(int exponent) {
    double p = 1.0;
    for (int i = 0; i < exponent; ++i) {
        p = p * 10.0;
    }
    return p;
}

// 128 chars hold k integer digits + ".dd" + terminator for k <= 124, one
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

char digitChar(int digit) {
    return static_cast<char>('0' + digit);
}

// The fixed form, in exactly this order of double operations. v is not
// negative, not NaN and below the length limit.
char* writeFixed(double v, char* out) {
    if (v < 1.0) {
        *out++ = '0';
    } else {
        double p = 1.0;
        while (v >= p) {
            p = p * 10.0;
        }
        p = p * tenth;
        while (p >= 1.0) {
            int d = truncatedDigit(v / p);
            *out++ = digitChar(d);
            v = v - static_cast<double>(d) * p;
            p = p * tenth;
        }
    }
    *out++ = '.';
    int d = truncatedDigit(v / tenth);
    *out++ = digitChar(d);
    v = v - static_cast<double>(d) * tenth;
    *out++ = digitChar(truncatedDigit(v / hundredthByProduct));
    return out;
}

// Mantissa in [1, 10) in the fixed form, then 'e' and the decimal exponent
// (at most 308; only huge values take this form). Division by ten keeps the
// code to plain arithmetic; its rounding can only touch the third digit of a
// mantissa within 1e-13 of a boundary.
char* writeScientific(double v, char* out) {
    int exponent = 0;
    while (v >= 10.0) {
        v = v / 10.0;
        ++exponent;
    }
    out = writeFixed(v, out);
    *out++ = 'e';
    char digits[4];
    int count = 0;
    do {
        digits[count++] = digitChar(exponent % 10);
        exponent /= 10;
    } while (exponent > 0);
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

char* writeWord(const char* word, char* out) {
    while (*word) {
        *out++ = *word++;
    }
    return out;
}

// --- Reading ------------------------------------------------------------------

struct unitWord {
    const char* word; // compared without case
    numberQuantity quantity;
    double scale;
};

constexpr unitWord unitWords[] = {
    {"hz", numberQuantity::frequency, 1.0}, {"khz", numberQuantity::frequency, 1000.0},
    {"db", numberQuantity::level, 1.0},     {"s", numberQuantity::time, 1.0},
    {"ms", numberQuantity::time, 0.001},
};

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameWord(const char* text, const char* word) {
    for (; *text && *word; ++text, ++word) {
        if (lowerAscii(*text) != *word) {
            return false;
        }
    }
    return *text == 0 && *word == 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Significant digits kept for the conversion: far more than any double needs
// to be read right. Digits past them only tell whether anything non-zero
// followed, which a final 1 stands for.
constexpr int keptDigits = 120;
// Decimal exponents beyond this over- or underflow whatever the digits.
constexpr long exponentLimit = 100000;

// A decimal number taken apart: its sign, its significant digits and the
// decimal exponent of the last of them.
struct decimalNumber {
    bool negative = false;
    char digits[keptDigits + 2] = {};
    int count = 0;
    long exponent = 0;
    bool dropped = false; // a non-zero digit past keptDigits
};

// The digits and the point of the mantissa; where they end, or null when
// there is no digit.
const char* scanMantissa(const char* at, decimalNumber* number) {
    int digitsSeen = 0;
    bool inFraction = false;
    for (;; ++at) {
        if (*at == '.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (!isDigit(*at)) {
            break;
        }
        ++digitsSeen;
        const bool leadingZero = number->count == 0 && *at == '0';
        if (!leadingZero && number->count < keptDigits) {
            number->digits[number->count++] = *at;
        } else if (!leadingZero) {
            number->dropped = number->dropped || *at != '0';
            number->exponent += inFraction ? 0 : 1;
            continue;
        }
        number->exponent -= inFraction ? 1 : 0;
    }
    return digitsSeen > 0 ? at : nullptr;
}

// An exponent after the mantissa, if any, added to number's; where it ends,
// or null for an 'e' without digits ("1e", "1e+").
const char* scanExponent(const char* at, decimalNumber* number) {
    if (*at != 'e' && *at != 'E') {
        return at;
    }
    ++at;
    bool negative = false;
    if (*at == '+' || *at == '-') {
        negative = *at == '-';
        ++at;
    }
    if (!isDigit(*at)) {
        return nullptr;
    }
    long written = 0;
    for (; isDigit(*at); ++at) {
        written = written < exponentLimit ? written * 10 + (*at - '0') : exponentLimit;
    }
    number->exponent += negative ? -written : written;
    return at;
}

// "<sign><digits>e<exponent>": a form strtod reads without a decimal point,
// so no locale can change it. `out` holds plainFormCapacity chars.
constexpr size_t plainFormCapacity = 1 + keptDigits + 1 + 1 + 1 + 8 + 1;

void writePlainForm(decimalNumber number, char* out) {
    if (number.dropped) {
        number.digits[number.count++] = '1';
        number.exponent -= 1;
    }
    if (number.count == 0) {
        number.digits[number.count++] = '0';
        number.exponent = 0;
    }
    long exponent = number.exponent > exponentLimit    ? exponentLimit
                    : number.exponent < -exponentLimit ? -exponentLimit
                                                       : number.exponent;
    if (number.negative) {
        *out++ = '-';
    }
    memcpy(out, number.digits, static_cast<size_t>(number.count));
    out += number.count;
    *out++ = 'e';
    if (exponent < 0) {
        *out++ = '-';
        exponent = -exponent;
    }
    char reversed[8];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + exponent % 10);
        exponent /= 10;
    } while (exponent > 0);
    while (n > 0) {
        *out++ = reversed[--n];
    }
    *out = 0;
}

// The number at the start of `text` in its plain form; where it ends, or
// null when there is none.
const char* scanNumber(const char* text, char* plainForm) {
    decimalNumber number;
    const char* at = text;
    if (*at == '+' || *at == '-') {
        number.negative = *at == '-';
        ++at;
    }
    at = scanMantissa(at, &number);
    at = at ? scanExponent(at, &number) : nullptr;
    if (at) {
        writePlainForm(number, plainForm);
    }
    return at;
}

} // namespace

size_t numberTextWrite(double value, char* text) {
    char* out = text;
    double v = value;
    if (v != v) {
        out = writeWord("nan", out);
        *out = 0;
        return static_cast<size_t>(out - text);
    }
    bool negative = v < 0.0;
    if (negative) {
        *out++ = '-';
        v = -v;
    }
    if (v > largestFinite) {
        out = writeWord("inf", out);
    } else if (v >= (negative ? fixedLimitSigned : fixedLimitUnsigned)) {
        out = writeScientific(v, out);
    } else {
        out = writeFixed(v, out);
    }
    *out = 0;
    return static_cast<size_t>(out - text);
}

bool numberTextWithUnit(double value, const char* unit, char* out, size_t capacity) {
    char number[numberTextCapacity];
    const size_t numberLength = numberTextWrite(value, number);
    const size_t unitLength = strlen(unit);
    const size_t length = numberLength + (unitLength > 0 ? 1 + unitLength : 0);
    if (length >= capacity) {
        if (capacity > 0) {
            out[0] = 0;
        }
        return false;
    }
    memcpy(out, number, numberLength);
    if (unitLength > 0) {
        out[numberLength] = ' ';
        memcpy(out + numberLength + 1, unit, unitLength);
    }
    out[length] = 0;
    return true;
}

numberQuantity numberQuantityOfUnit(const char* unit) {
    for (const unitWord& entry : unitWords) {
        if (entry.scale == 1.0 && sameWord(unit, entry.word)) {
            return entry.quantity;
        }
    }
    return numberQuantity::plain;
}

bool numberTextRead(const char* text, numberQuantity quantity, double* value) {
    char plainForm[plainFormCapacity];
    const char* at = scanNumber(text, plainForm);
    if (!at) {
        return false;
    }
    double scale = 1.0;
    const char* unit = at;
    while (*unit == ' ') {
        ++unit;
    }
    if (*unit != 0 || unit != at) {
        bool known = false;
        for (const unitWord& entry : unitWords) {
            if (entry.quantity == quantity && sameWord(unit, entry.word)) {
                scale = entry.scale;
                known = true;
            }
        }
        if (!known) {
            return false;
        }
    }
    const double parsed = strtod(plainForm, nullptr) * scale;
    if (!__builtin_isfinite(parsed)) {
        return false;
    }
    *value = parsed;
    return true;
}

bool parameterTextToPlain(const paramData* record, const char* unit, const char* text,
                          double* plain) {
    double read = 0.0;
    if (!numberTextRead(text, numberQuantityOfUnit(unit), &read)) {
        return false;
    }
    *plain = parameterAdjust(record, read);
    return true;
}
