// The digit readers. The exact steps are left to std::from_chars, which
// ignores the C locale: the digits' integer value, and the nearest double of a
// normalised decimal form built here from the significant digits.
#include "decimal_digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "double_byte_text.h"

DigitRun readDigitRun(std::string_view text, std::uint64_t cap, std::size_t maxDigits) {
    const std::size_t length = std::min(digitRunLength(text), maxDigits);
    if (length == 0) return {};
    std::uint64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + length, value);
    // Out of range is the one failure a run of digits can meet.
    if (result.ec == std::errc::result_out_of_range) value = cap;
    return {std::min(value, cap), length};
}

std::size_t digitRunLength(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && isAsciiDigit(text[length])) ++length;
    return length;
}

double decimalToDouble(bool negative, std::string_view integerDigits,
                       std::string_view fractionDigits, long long exponent) {
    const double zero = negative ? -0.0 : 0.0;
    const double infinity = negative ? -HUGE_VAL : HUGE_VAL;

    // The significant digits without leading or trailing zeros; the value is
    // 0.<digits> times 10 to the power pointPos (before the exponent).
    const std::size_t integerZeros =
        std::min(integerDigits.find_first_not_of('0'), integerDigits.size());
    integerDigits.remove_prefix(integerZeros);
    long long pointPos = static_cast<long long>(integerDigits.size());
    if (integerDigits.empty()) {
        const std::size_t fractionZeros =
            std::min(fractionDigits.find_first_not_of('0'), fractionDigits.size());
        fractionDigits.remove_prefix(fractionZeros);
        pointPos = -static_cast<long long>(fractionZeros);
    }
    std::string digits;
    digits.reserve(integerDigits.size() + fractionDigits.size());
    digits.append(integerDigits).append(fractionDigits);
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.empty()) return zero;

    // The decimal exponent of d1.d2d3...; far outside [-400, 400] no digit
    // count can bring the value back into the range of doubles worth parsing.
    const long long scientificExponent = pointPos - 1 + exponent;
    if (scientificExponent > 400) return infinity;
    if (scientificExponent < -400) return zero;

    std::string normal;
    normal.reserve(digits.size() + 8);
    normal += digits[0];
    normal += '.';
    normal.append(digits, 1);
    normal += 'e';
    normal += std::to_string(scientificExponent);
    double magnitude = 0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), magnitude,
                                        std::chars_format::scientific);
    if (result.ec == std::errc::result_out_of_range)
        return scientificExponent > 0 ? infinity : zero;
    return negative ? -magnitude : magnitude;
}
