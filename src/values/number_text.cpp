// The number-text rules. Parsing and layout are written here; the two exact
// steps, decimal to nearest double (decimal_digits.h) and double to 17
// decimal digits (std::to_chars), ignore the C locale.
#include "number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "decimal_digits.h"
#include "double_byte_text.h"

namespace {

// One row of the folding table: a double-byte character lead+trail with trail
// in [first, last] becomes result + step * (trail - first).
struct FoldRow {
    unsigned char lead, first, last;
    char result;
    int step;
};

constexpr FoldRow kFoldTable[] = {
    {0xA3, 0xA1, 0xFE, 0x21, 1},  // the full-width forms of GB2312 row 3
    {0xA1, 0xA1, 0xA1, ' ', 0},   // ideographic space
    {0xA1, 0xAB, 0xAB, '~', 0},   // full-width tilde
    {0xA1, 0xEE, 0xEF, '*', 0},   // white star, black star
};

// Exponents above this read as kExponentCap; no finite double is near either.
constexpr long long kExponentLimit = 5200;
constexpr long long kExponentCap = 5201;
// Beyond this magnitude a negative exponent cannot change a result that is
// zero already; saturating there keeps the arithmetic from overflowing.
constexpr long long kExponentSaturation = 1'000'000'000'000'000LL;

// The start of both readers: white space, then one optional sign.
struct Lead {
    std::size_t pos = 0;
    bool negative = false;
};

Lead readLead(std::string_view t) {
    Lead lead;
    while (lead.pos < t.size() && isWhiteSpace(t[lead.pos])) ++lead.pos;
    if (lead.pos < t.size() && (t[lead.pos] == '+' || t[lead.pos] == '-')) {
        lead.negative = t[lead.pos] == '-';
        ++lead.pos;
    }
    return lead;
}

// 0..999 with leading zeros to three digits: 5 -> "005", 308 -> "308".
std::string threeDigits(int n) {
    const std::string digits = std::to_string(n);
    return std::string(3 - digits.size(), '0') + digits;
}

std::string withoutTrailingZeros(std::string s) {
    s.erase(s.find_last_not_of('0') + 1);
    return s;
}

}  // namespace

std::string FoldFullWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isLeadByte(text[i])) {
            out += text[i];
            continue;
        }
        if (isCutOffLead(text, i)) break;  // a cut-off character is dropped
        const unsigned char lead = text[i];
        const unsigned char trail = text[++i];
        const FoldRow* row = nullptr;
        for (const FoldRow& r : kFoldTable)
            if (r.lead == lead && trail >= r.first && trail <= r.last) row = &r;
        if (row)
            out += char(row->result + row->step * (trail - row->first));
        else
            out += {char(lead), char(trail)};
    }
    return out;
}

double TextToNumber(std::string_view text) {
    const std::string t = FoldFullWidth(text);
    const std::string_view rest(t);
    auto [pos, negative] = readLead(t);

    const std::string_view integer = rest.substr(pos, digitRunLength(rest.substr(pos)));
    pos += integer.size();
    std::string_view fraction;
    if (pos < t.size() && t[pos] == '.') {
        fraction = rest.substr(pos + 1, digitRunLength(rest.substr(pos + 1)));
        pos += 1 + fraction.size();
    }
    if (integer.empty() && fraction.empty()) return 0.0;

    long long exponent = 0;
    if (pos < t.size() && std::string_view("eEdD").find(t[pos]) != std::string_view::npos) {
        std::size_t p = pos + 1;
        bool negativeExponent = false;
        if (p < t.size() && (t[p] == '+' || t[p] == '-')) negativeExponent = t[p++] == '-';
        const DigitRun run = readDigitRun(rest.substr(p), kExponentSaturation);
        if (run.length > 0) {
            exponent = static_cast<long long>(run.value);
            if (negativeExponent)
                exponent = -exponent;
            else if (exponent > kExponentLimit)
                exponent = kExponentCap;
        }
    }
    return decimalToDouble(negative, integer, fraction, exponent);
}

std::int64_t TextToInteger(std::string_view text) {
    return leadingInteger(FoldFullWidth(text));
}

std::int64_t leadingInteger(std::string_view t) {
    auto [pos, negative] = readLead(t);
    constexpr unsigned long long maxMagnitude = std::numeric_limits<std::int64_t>::max();
    const std::uint64_t v =
        readDigitRun(t.substr(pos), negative ? maxMagnitude + 1 : maxMagnitude).value;
    if (!negative) return static_cast<std::int64_t>(v);
    return v > maxMagnitude ? std::numeric_limits<std::int64_t>::min()
                            : -static_cast<std::int64_t>(v);
}

std::string NumberToText(double x) {
    if (x == 0) return "0";
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const bool negative = bits >> 63;
    const std::string sign = negative ? "-" : "";
    if (std::isinf(x)) return sign + "1.#INF";
    if (std::isnan(x)) {
        constexpr std::uint64_t quietBit = std::uint64_t{1} << 51;
        const std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
        if (negative && significand == quietBit) return "-1.#IND";
        return sign + (significand & quietBit ? "1.#QNAN" : "1.#SNAN");
    }

    // d.dddddddddddddddde[+-]EEE: the 17 significant digits and exponent E.
    char buf[32];
    const auto end =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 16).ptr;
    std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 16);
    const char* e = buf + 18;  // the 'e'
    int exponent = 0;
    std::from_chars(e + 2, end, exponent);
    if (e[1] == '-') exponent = -exponent;

    // Half up from the 17 digits to 13, carrying to the left.
    const bool roundUp = digits[13] >= '5';
    digits.resize(13);
    if (roundUp) {
        int i = 12;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits = "1000000000000";
            ++exponent;
        }
    }

    std::string out = sign;
    auto appendFraction = [&out](const std::string& fraction) {
        const std::string kept = withoutTrailingZeros(fraction);
        if (!kept.empty()) out += '.' + kept;
    };
    if (exponent < -4 || exponent >= 13) {
        out += digits[0];
        appendFraction(digits.substr(1));
        out += exponent < 0 ? "e-" : "e+";
        out += threeDigits(std::abs(exponent));
    } else if (exponent >= 0) {
        out.append(digits, 0, exponent + 1);
        appendFraction(digits.substr(exponent + 1));
    } else {
        out += '0';
        appendFraction(std::string(-exponent - 1, '0') + digits);
    }
    return out;
}
