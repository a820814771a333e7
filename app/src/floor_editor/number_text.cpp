/*
 * Turns doubles into text and back without any locale. The exact form takes the shortest
 * round-trip digits from to_chars and lays them out again as plain or exponent notation; the
 * one-decimal form leaves rounding to to_chars except for exact ties, which it computes in
 * integers. Reading first checks the whole syntax by hand and only then hands the unsigned part to
 * from_chars, because from_chars alone would accept words such as inf and stop quietly at trailing
 * text.
 */
#include "floor_editor/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace {

// Magnitudes shown in plain notation: from 1e-6 up to, not including, 1e21.
constexpr double plainFrom = 1e-6;
constexpr double plainBelow = 1e21;

} // namespace

std::string numberTextUtf8(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Negative zero compares equal to zero, so only the sign bit can tell the two apart.
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits in scientific form, such as -1.25e+02.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::scientific);
    const std::string_view scientific(buffer, std::size_t(written.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    const bool negative = mantissa.front() == '-';
    if (negative)
        mantissa.remove_prefix(1);
    // from_chars takes no plus sign, so it is skipped. Going through an int also drops the padding
    // of to_chars, so that 1e-07 ends up as 1e-7.
    int exponent = 0;
    const std::string_view exponentText = scientific.substr(e + 1);
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);

    std::string result;
    if (negative)
        result += '-';
    const double magnitude = std::fabs(value);
    if (magnitude < plainFrom || magnitude >= plainBelow) {
        result += mantissa;
        result += 'e';
        result += exponent < 0 ? '-' : '+';
        result += std::to_string(std::abs(exponent));
        return result;
    }

    std::string digits;
    for (char c : mantissa) {
        if (c != '.')
            digits += c;
    }
    // Digits before the decimal point.
    const int point = exponent + 1;
    const int count = int(digits.size());
    // The three layouts by example: 0.05 has digits 5 and point -1, giving "0." plus one zero plus
    // "5"; 20 has digits 2 and point 2, giving "2" plus one zero plus ".0"; 12.5 has digits 125
    // and point 2, so the point goes inside, after "12".
    if (point <= 0) {
        result += "0.";
        result.append(std::size_t(-point), '0');
        result += digits;
    } else if (point >= count) {
        result += digits;
        result.append(std::size_t(point - count), '0');
        result += ".0";
    } else {
        result.append(digits, 0, std::size_t(point));
        result += '.';
        result.append(digits, std::size_t(point), std::string::npos);
    }
    return result;
}

QString numberText(double value)
{
    return QString::fromStdString(numberTextUtf8(value));
}

QString oneDecimalText(double value)
{
    if (!std::isfinite(value))
        return numberText(value);

    std::string text;
    const double magnitude = std::fabs(value);
    // An exact tie lies on k/10 + 1/20, which a binary fraction can only hold
    // as an odd multiple of 1/4; the usual formatting rounds those to even.
    const double quarters = magnitude * 4;
    // From 2^51 on, doubles are at least half a unit apart, so no odd quarter exists there; below
    // it, the multiplication by 4 is exact and 5 * j fits easily in 64 bits.
    if (magnitude < 0x1p51 && quarters == std::floor(quarters)
        && std::fmod(quarters, 2.0) == 1.0) {
        const auto j = std::uint64_t(quarters);
        // With j odd, 5 * j + 1 is even and the division is exact: 12.25 has j = 49, giving 246 /
        // 2 = 123 tenths, so 12.3. Working on the magnitude is what sends negative ties away from
        // zero too.
        const std::uint64_t tenths = (5 * j + 1) / 2;
        if (value < 0)
            text += '-';
        text += std::to_string(tenths / 10);
        text += '.';
        text += char('0' + tenths % 10);
    } else {
        // Rounds on the exact binary value; only ties are left to even.
        char buffer[400];
        // The largest double has 309 digits before the point, so the buffer holds any finite value
        // with its sign and decimal.
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                           std::chars_format::fixed, 1);
        text.assign(buffer, written.ptr);
    }
    // Small negative values such as -0.04 round to this.
    if (text == "-0.0")
        text = "0.0";
    return QString::fromStdString(text);
}

std::optional<double> parseNumberText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    std::string ascii;
    ascii.reserve(std::size_t(trimmed.size()));
    for (QChar c : trimmed) {
        // Refused before the cast to char, which would otherwise cut a wider character down to an
        // unrelated byte.
        if (c.unicode() > 0x7F)
            return std::nullopt;
        ascii += char(c.unicode());
    }

    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    const std::size_t n = ascii.size();
    bool negative = false;
    if (i < n && (ascii[i] == '+' || ascii[i] == '-')) {
        negative = ascii[i] == '-';
        ++i;
    }
    const std::size_t numberStart = i;
    std::size_t integerDigits = 0;
    while (i < n && isDigit(ascii[i])) {
        ++i;
        ++integerDigits;
    }
    std::size_t fractionDigits = 0;
    if (i < n && ascii[i] == '.') {
        ++i;
        while (i < n && isDigit(ascii[i])) {
            ++i;
            ++fractionDigits;
        }
    }
    // A point alone is no number, while "5." and ".5" both pass.
    if (integerDigits == 0 && fractionDigits == 0)
        return std::nullopt;
    if (i < n && (ascii[i] == 'e' || ascii[i] == 'E')) {
        ++i;
        if (i < n && (ascii[i] == '+' || ascii[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < n && isDigit(ascii[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;

    // The syntax is checked; from_chars reads the digits exactly, without a
    // sign (it takes no "+").
    double value = 0;
    const char *begin = ascii.data() + numberStart;
    const char *end = ascii.data() + n;
    const auto read = std::from_chars(begin, end, value, std::chars_format::general);
    // from_chars leaves the value untouched in this case and does not say which end of the range
    // was passed, so the text is scanned again. Its syntax is already known to be good.
    if (read.ec == std::errc::result_out_of_range) {
        // Overflow or underflow: the decimal exponent of the first significant
        // digit tells them apart.
        long long firstDigitExponent = 0;
        bool significant = false;
        std::size_t integerCount = 0;
        const char *p = begin;
        for (; p != end && isDigit(*p); ++p)
            ++integerCount;
        for (std::size_t k = 0; k < integerCount && !significant; ++k) {
            if (begin[k] != '0') {
                significant = true;
                // The power of ten of that digit: in 0012 the 1 is at k = 2 of 4 digits, giving 1.
                // After the point, 0.005 gives -3.
                firstDigitExponent = (long long)(integerCount - k) - 1;
            }
        }
        if (p != end && *p == '.') {
            ++p;
            for (long long k = 1; p != end && isDigit(*p); ++p, ++k) {
                if (!significant && *p != '0') {
                    significant = true;
                    firstDigitExponent = -k;
                }
            }
        }
        long long exponent = 0;
        if (p != end) {
            ++p; // e or E
            bool negativeExponent = false;
            if (*p == '+' || *p == '-')
                negativeExponent = *p++ == '-';
            for (; p != end; ++p) {
                // Digits past this bound are skipped, so a very long exponent cannot overflow the
                // integer, and its sign still decides the outcome.
                if (exponent < 1'000'000'000)
                    exponent = exponent * 10 + (*p - '0');
            }
            if (negativeExponent)
                exponent = -exponent;
        }
        // Values out of range lie far from 1, so the sign of the sum is enough: 1e400 gives 400
        // and infinity, 1e-400 gives -400 and zero.
        const bool overflow = significant && firstDigitExponent + exponent > 0;
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (read.ec != std::errc() || read.ptr != end) {
        return std::nullopt;
    }
    return negative ? -value : value;
}
