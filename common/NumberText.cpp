/*
 * Reads and writes numbers as text without consulting the locale. The parsers scan the text by
 * hand to find where the number ends, so trailing characters are ignored and bad input gives 0
 * instead of an error. ParseFloatText leaves the exact conversion to std::from_chars and settles
 * overflow and underflow itself; ParseSingleText narrows its result.
 */
#include "common/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace velmora {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    return at;
}

std::size_t SkipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

// Decimal order of magnitude of the first significant digit of a mantissa
// ("123.4" gives 3, "0.05" gives -1); nullopt-like INT_MIN when it is zero.
long long MantissaOrder(std::string_view integer, std::string_view fraction) {
    for (std::size_t i = 0; i < integer.size(); ++i)
        if (integer[i] != '0') return static_cast<long long>(integer.size() - i);
    for (std::size_t i = 0; i < fraction.size(); ++i)
        if (fraction[i] != '0') return -static_cast<long long>(i);
    return std::numeric_limits<long long>::min();
}

} // namespace

std::int32_t ParseIntText(std::string_view text) {
    std::size_t at = SkipSpace(text, 0);
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    long long value = 0;
    constexpr long long kLimit = 1LL << 32; // beyond every 32-bit value
    // Once value reaches the limit, further digits are passed over without being added, so the
    // long long cannot overflow however long the text is. "99999999999" stops growing after ten
    // digits and is clamped below.
    for (; at < text.size() && IsDigit(text[at]); ++at)
        if (value < kLimit) value = value * 10 + (text[at] - '0');
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Finds the extent of the number first, then converts just that range. For "-12.5e3" start is 1,
// integer is "12", fraction is "5" and at ends at 7, which gives -12500. Words such as "inf" and
// "nan", which from_chars would accept, have no digits and give 0.
double ParseFloatText(std::string_view text) {
    std::size_t at = SkipSpace(text, 0);
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const std::size_t start = at;

    const std::size_t integerEnd = SkipDigits(text, at);
    std::string_view integer = text.substr(start, integerEnd - start);
    std::string_view fraction;
    at = integerEnd;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionEnd = SkipDigits(text, at + 1);
        fraction = text.substr(at + 1, fractionEnd - at - 1);
        at = fractionEnd;
    }
    if (integer.empty() && fraction.empty()) return 0.0; // no digit: no number

    long long exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t e = at + 1;
        bool exponentNegative = false;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) exponentNegative = text[e++] == '-';
        // The exponent counts only when a digit follows, so "2e" and "2e+" are read as 2.
        if (e < text.size() && IsDigit(text[e])) {
            // The stored exponent stops growing at six digits. It serves only to tell overflow
            // from underflow; from_chars reads the full text.
            for (; e < text.size() && IsDigit(text[e]); ++e)
                if (exponent < 100000) exponent = exponent * 10 + (text[e] - '0');
            if (exponentNegative) exponent = -exponent;
            at = e;
        }
    }

    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data() + start, text.data() + at, value, std::chars_format::general);
    (void)end;
    // from_chars uses one error for too large and too small, and leaves value alone. The sign of
    // order + exponent decides: "1e400" gives 1 + 400 and infinity, "0.05e-400" gives -1 - 400 and
    // 0.
    if (error == std::errc::result_out_of_range) {
        const long long order = MantissaOrder(integer, fraction);
        // The marker for a zero mantissa is tested first, because adding a negative exponent to it
        // would overflow.
        const bool overflow = order != std::numeric_limits<long long>::min() && order + exponent > 0;
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

float ParseSingleText(std::string_view text) {
    const double value = ParseFloatText(text);
    // Halfway between the largest float and 2^128: from here on rounding
    // gives infinity; below it, the largest float.
    constexpr double kFloatOverflow = 0x1.ffffffp+127;
    // The language leaves a cast of a finite double beyond float's range undefined, so infinity is
    // chosen by hand: "1e39" takes this branch. A value that is already infinite goes through the
    // cast.
    if (std::isfinite(value) && std::fabs(value) >= kFloatOverflow)
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::string FormatIntText(std::int32_t value) {
    // The longest result, "-2147483648", has 11 characters.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminator, so the length comes from result.ptr.
    return std::string(buffer, result.ptr);
}

std::string FormatFixed2Text(double value) {
    // With a sign, the point and two decimals that makes 313 characters, so the conversion always
    // fits.
    char buffer[400]; // the largest double has 309 integer digits
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

} // namespace velmora
