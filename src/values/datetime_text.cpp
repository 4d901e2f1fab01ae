// The date-time text rules: a field reader driven by a table of digit limits
// and separators, <chrono>'s Gregorian calendar for the range checks and the
// carrying of fields, and the Chinese writer. GBK characters are written as
// byte escapes so that any compiler takes the file as it is.
#include "datetime_text.h"

#include <chrono>
#include <cstdio>
#include <ostream>

#include "decimal_digits.h"
#include "number_text.h"

namespace {

constexpr std::string_view kYearMark = "\xC4\xEA";    // 年
constexpr std::string_view kMonthMark = "\xD4\xC2";   // 月
constexpr std::string_view kDayMark = "\xC8\xD5";     // 日
constexpr std::string_view kHourMark = "\xCA\xB1";    // 时
constexpr std::string_view kMinuteMark = "\xB7\xD6";  // 分
constexpr std::string_view kSecondMark = "\xC3\xEB";  // 秒

// How each field is read: at most maxDigits digits, then one of the
// separators is skipped if it comes next. The seconds take no separator.
struct FieldRule {
    int maxDigits;
    std::string_view separators[6];
};

constexpr FieldRule kFieldRules[] = {
    {4, {"-", "/", ".", ":", kYearMark}},     {2, {"-", "/", ".", ":", kMonthMark}},
    {2, {"-", "/", ".", ":", " ", kDayMark}}, {2, {"-", "/", ".", ":", kHourMark}},
    {2, {"-", "/", ".", ":", kMinuteMark}},   {2, {}},
};

// A field read from a text lies within its range, the day within its month.
bool inRange(const DateTime& dt) {
    using namespace std::chrono;
    const year_month_day date{year{dt.year}, month{static_cast<unsigned>(dt.month)},
                              day{static_cast<unsigned>(dt.day)}};
    return dt.year >= 100 && dt.year <= 9999 && date.ok() && dt.hour >= 0 && dt.hour <= 23 &&
           dt.minute >= 0 && dt.minute <= 59 && dt.second >= 0 && dt.second <= 59;
}

long long floorDiv(long long a, long long b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The moment of a date-time whose fields may lie beyond their ranges, which
// then carry on into the larger fields: 2015-04-31 is 2015-05-01. <chrono>'s
// years end at 32767, so whole 400-year cycles of the calendar, each 146097
// days, are counted apart and any int year fits.
std::chrono::sys_seconds carriedMoment(const DateTime& dt) {
    using namespace std::chrono;
    const long long monthsSinceYear0 = dt.year * 12LL + (dt.month - 1LL);
    const long long cycles = floorDiv(monthsSinceYear0, 400 * 12);
    const year_month inCycle = year{0} / January + months{monthsSinceYear0 - cycles * 400 * 12};
    const sys_days date = sys_days{inCycle / 1} + days{dt.day - 1LL + cycles * 146097};
    return date + hours{dt.hour} + minutes{dt.minute} + seconds{dt.second};
}

DateTime fieldsOf(std::chrono::sys_seconds moment) {
    using namespace std::chrono;
    const sys_days date = floor<days>(moment);
    const year_month_day ymd{date};
    const hh_mm_ss time{moment - date};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(unsigned(ymd.month())),
            static_cast<int>(unsigned(ymd.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count())};
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const DateTime& dt) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", dt.year, dt.month, dt.day,
                  dt.hour, dt.minute, dt.second);
    return out << buf;
}

DateTime TextToDateTime(std::string_view text) {
    const std::string t = FoldFullWidth(text);
    if (t.empty()) return {};
    const std::string_view rest(t);

    int fields[6] = {};
    std::size_t pos = 0;
    for (int f = 0; f < 6; ++f) {
        const FieldRule& rule = kFieldRules[f];
        const DigitRun run = readDigitRun(rest.substr(pos), kNoDigitCap, rule.maxDigits);
        fields[f] = static_cast<int>(run.value);
        pos += run.length;
        for (std::string_view separator : rule.separators) {
            if (!separator.empty() && rest.substr(pos).starts_with(separator)) {
                pos += separator.size();
                break;
            }
        }
    }
    if (pos != t.size() && !rest.substr(pos).starts_with(kSecondMark)) return {};

    const DateTime dt{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    return inRange(dt) ? dt : DateTime{};
}

std::string DateTimeToText(const DateTime& given) {
    using namespace std::chrono;
    constexpr sys_seconds kFirstShownDay{sys_days{year{100} / January / 2}};
    constexpr sys_seconds kLastShown{sys_days{year{9999} / December / 31}};
    const sys_seconds moment = carriedMoment(given);
    const DateTime dt = moment < kFirstShownDay ? DateTime{}
                        : moment > kLastShown   ? fieldsOf(kLastShown)
                                                : fieldsOf(moment);

    std::string out = std::to_string(dt.year) + std::string(kYearMark) + std::to_string(dt.month) +
                      std::string(kMonthMark) + std::to_string(dt.day) + std::string(kDayMark);
    // The time of day goes down to its last non-zero part.
    struct Part {
        int value;
        std::string_view mark;
    };
    const Part time[] = {{dt.hour, kHourMark}, {dt.minute, kMinuteMark}, {dt.second, kSecondMark}};
    const int shownParts = dt.second ? 3 : dt.minute ? 2 : dt.hour ? 1 : 0;
    for (int i = 0; i < shownParts; ++i)
        out += std::to_string(time[i].value) + std::string(time[i].mark);
    return out;
}
