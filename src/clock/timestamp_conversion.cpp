#include "timestamp_conversion.h"

// Narrow literals here stay ASCII (GBK bytes as escapes), so the file compiles
// the same under any execution character set. Nothing from the page is ever
// run: the number is read by the value rules' digit readers and the date
// written from localtime_r.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "decimal_digits.h"
#include "double_byte_text.h"

namespace {

// ECMAScript's time values end at 100 000 000 days either side of 1970.
constexpr double kMaxTimeValue = 8.64e15;

constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

struct MonthName {
    std::string_view abbreviation;
    std::string_view number;
};
constexpr MonthName kMonthNumber[] = {
    {"Jan", "1"}, {"Feb", "2"}, {"Mar", "3"}, {"Apr", "4"},  {"May", "5"},  {"Jun", "6"},
    {"Jul", "7"}, {"Aug", "8"}, {"Sep", "9"}, {"Oct", "10"}, {"Nov", "11"}, {"Dec", "12"},
};

constexpr std::string_view kIdeographicSpace = "\xA1\xA1";  // U+3000 in GBK

// Beyond this a decimal exponent cannot change a result that is an infinity
// or a zero already; the page's text may hold any number of digits.
constexpr std::uint64_t kExponentSaturation = 1'000'000'000'000'000'000ULL;

bool isHexDigit(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The width of the white-space character at `at`, or 0 when there is none.
std::size_t whiteSpaceWidth(std::string_view text, std::size_t at) {
    if (isWhiteSpace(text[at])) return 1;
    return text.substr(at, 2) == kIdeographicSpace ? 2 : 0;
}

// A line break, a single quote or a backslash. Tested byte by byte: a
// timestamp may be as long as the page, and find_first_of calls memchr on its
// set for every byte.
bool breaksTheStatement(char c) {
    return c == '\n' || c == '\r' || c == '\'' || c == '\\';
}

// White space at both ends removed, scanning by characters from the front so
// that the second byte of a two-byte character is never taken for a first.
std::string_view trimWhiteSpace(std::string_view text) {
    std::size_t begin = 0, end = 0;
    bool leading = true;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t space = whiteSpaceWidth(text, at);
        const std::size_t width = space ? space : charWidth(text, at);
        if (!space) {
            if (leading) begin = at;
            leading = false;
            end = at + width;
        }
        at += width;
    }
    return leading ? std::string_view() : text.substr(begin, end - begin);
}

// The parts of an unsigned decimal literal: digits, an optional fraction and
// an optional exponent, with at least one digit before the exponent.
struct DecimalLiteral {
    std::string_view integer, fraction;
    long long exponent = 0;
};

// The literal that s is, whole; no value when anything else is in it.
std::optional<DecimalLiteral> unsignedDecimal(std::string_view s) {
    DecimalLiteral literal;
    literal.integer = s.substr(0, digitRunLength(s));
    s.remove_prefix(literal.integer.size());
    if (s.starts_with('.')) {
        literal.fraction = s.substr(1, digitRunLength(s.substr(1)));
        s.remove_prefix(1 + literal.fraction.size());
    }
    if (literal.integer.empty() && literal.fraction.empty()) return std::nullopt;
    if (s.starts_with('e') || s.starts_with('E')) {
        s.remove_prefix(1);
        const bool negative = s.starts_with('-');
        if (negative || s.starts_with('+')) s.remove_prefix(1);
        const DigitRun run = readDigitRun(s, kExponentSaturation);
        if (run.length == 0) return std::nullopt;
        const auto exponent = static_cast<long long>(run.value);
        literal.exponent = negative ? -exponent : exponent;
        s.remove_prefix(run.length);
    }
    if (!s.empty()) return std::nullopt;
    return literal;
}

// ECMAScript ToNumber applied to a string. "Infinity" is not told apart from
// other non-numbers: neither is a valid time value.
double stringToNumber(std::string_view text) {
    const std::string_view s = trimWhiteSpace(text);
    if (s.empty()) return 0;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        const std::string_view digits = s.substr(2);
        if (!std::all_of(digits.begin(), digits.end(), isHexDigit)) return NAN;
        double value = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::hex);
        // Hex digits alone can only be too large for a double.
        return result.ec == std::errc() ? value : HUGE_VAL;
    }
    const bool negative = s[0] == '-';
    const std::optional<DecimalLiteral> literal =
        unsignedDecimal(negative || s[0] == '+' ? s.substr(1) : s);
    if (!literal) return NAN;
    return decimalToDouble(negative, literal->integer, literal->fraction, literal->exponent);
}

std::vector<std::string_view> splitAtSpaces(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t fieldStart = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == ' ') {
            fields.push_back(text.substr(fieldStart, at - fieldStart));
            fieldStart = ++at;
            continue;
        }
        at += charWidth(text, at);
    }
    if (fieldStart < text.size()) fields.push_back(text.substr(fieldStart));
    return fields;
}

}  // namespace

DateTime localDateTime(std::time_t t) {
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

bool isBlankTimestamp(std::string_view timestampText) {
    return trimWhiteSpace(timestampText).empty();
}

std::optional<std::string> engineDateText(std::int64_t milliseconds) {
    if (std::fabs(static_cast<double>(milliseconds)) > kMaxTimeValue) return std::nullopt;
    // Whole seconds toward minus infinity: -1 ms is 23:59:59 on the day before.
    std::int64_t seconds = milliseconds / 1000;
    if (milliseconds % 1000 < 0) --seconds;
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&time, &local)) return std::nullopt;

    const long offsetMinutes = std::labs(local.tm_gmtoff) / 60;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %s %d %02d:%02d:%02d UTC%c%02ld%02ld %lld",
                  kWeekdays[local.tm_wday], kMonthNumber[local.tm_mon].abbreviation.data(),
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_gmtoff < 0 ? '-' : '+', offsetMinutes / 60, offsetMinutes % 60,
                  static_cast<long long>(local.tm_year) + 1900);
    return std::string(buffer);
}

std::optional<std::string> dateTextFromEngineText(std::string_view engineText) {
    const std::vector<std::string_view> fields = splitAtSpaces(engineText);
    if (fields.size() < 6) return std::nullopt;
    std::string_view month = fields[1];
    for (const MonthName& row : kMonthNumber) {
        if (row.abbreviation == month) {
            month = row.number;
            break;
        }
    }
    std::string date(fields[5]);
    date.append("-").append(month).append("-").append(fields[2]).append(" ").append(fields[3]);
    return date;
}

std::optional<std::string> TimestampToDateText(std::string_view timestampText) {
    // Where a script engine would have failed on the statement, or read the
    // rest of the text as script, there is no date.
    if (std::any_of(timestampText.begin(), timestampText.end(), breaksTheStatement))
        return std::nullopt;
    const double value = stringToNumber(timestampText);
    if (!std::isfinite(value) || std::fabs(value) > kMaxTimeValue) return std::nullopt;
    const auto engineText = engineDateText(static_cast<std::int64_t>(std::trunc(value)));
    if (!engineText) return std::nullopt;
    return dateTextFromEngineText(*engineText);
}
