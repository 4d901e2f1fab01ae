/*
 * Reads Set-Cookie values into a bounded jar and picks the cookies for a request. keepFrom takes
 * name=value from each header value and sets the host and the request path's directory as
 * defaults. It then applies the Max-Age, Expires, Domain, Path and Secure attributes, reading
 * Expires with cookieDate, and passes each accepted cookie to keep. keep replaces a cookie with
 * the same name, domain and path, purges expired ones, and trims the oldest first to the per-host
 * and jar caps. cookieHeaderFor filters by host, path and expiry and puts longer paths first.
 */
#include "cookie_jar.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "decimal_digits.h"
#include "double_byte_text.h"

namespace {

// A month's index here is its tm_mon value. Only a token's first three characters are compared, so
// "October" matches "oct".
constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = foldAsciiCase(c);
    return out;
}

// Strips only spaces and tabs. The result is a view into the same storage as s.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The cookie date's delimiters: everything but letters, digits and ":".
bool isDateDelimiter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == 0x09 || (u >= 0x20 && u <= 0x2F) || (u >= 0x3B && u <= 0x40) ||
           (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E);
}

// 1 to maxDigits digits at the start of token, not followed by another
// digit; the number read, or -1.
int leadingNumber(std::string_view token, std::size_t minDigits, std::size_t maxDigits) {
    // Asks for one digit more than maxDigits, so an over-long run is seen and refused. With 2 to 4
    // digits, "15" gives 15 and "12345" gives -1.
    const DigitRun number = readDigitRun(token, kNoDigitCap, maxDigits + 1);
    if (number.length < minDigits || number.length > maxDigits) return -1;
    return int(number.value);
}

// "hh:mm:ss", each part of one or two digits, and no digit behind it.
bool readTime(std::string_view token, int& hour, int& minute, int& second) {
    // "07:28:00" gives 7, 28 and 0; "7:5:9" is also accepted. "07:28" fails because no ':' follows
    // 28. The outputs are written only on success.
    int parts[3] = {};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const DigitRun part = readDigitRun(token.substr(at), kNoDigitCap, 3);
        if (part.length == 0 || part.length > 2) return false;
        parts[i] = int(part.value);
        at += part.length;
        if (i < 2 && (at >= token.size() || token[at++] != ':')) return false;
    }
    if (at < token.size() && isAsciiDigit(token[at])) return false;
    hour = parts[0], minute = parts[1], second = parts[2];
    return true;
}

// The request path's directory: "/a/b" -> "/a", "/a" or "" -> "/".
std::string defaultPath(std::string_view path) {
    // "/special/time/" gives "/special/time". A path not starting with '/', such as "a/b", gives
    // "/".
    const std::size_t slash = path.rfind('/');
    if (path.empty() || path.front() != '/' || slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

// Any ':' counts as IPv6. Only digits and dots counts as IPv4, and so does an empty host. Such
// hosts match a domain only when equal to it.
bool isAddress(std::string_view host) {
    return host.find(':') != std::string_view::npos ||
           std::all_of(host.begin(), host.end(),
                       [](char c) { return isAsciiDigit(c) || c == '.'; });
}

// Host "a.b.c" matches domain "b.c", but "xb.c" does not, because a dot must precede the suffix.
bool domainMatches(std::string_view host, std::string_view domain) {
    if (host == domain) return true;
    return !isAddress(host) && host.size() > domain.size() &&
           host.substr(host.size() - domain.size()) == domain &&
           host[host.size() - domain.size() - 1] == '.';
}

// Cookie "/docs" matches "/docs", "/docs/" and "/docs/x", but not "/docsx". Cookie paths from
// keepFrom always start with '/', so cookiePath.back() has a character.
bool pathMatches(std::string_view requestPath, std::string_view cookiePath) {
    if (requestPath.substr(0, cookiePath.size()) != cookiePath) return false;
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' ||
           requestPath[cookiePath.size()] == '/';
}

}  // namespace

// Each token is offered to the time, day, month and year in that order. The first token that fits
// a still-empty slot fills it.
std::optional<std::time_t> cookieDate(std::string_view text) {
    int hour = -1, minute = 0, second = 0, day = -1, month = -1, year = -1;
    for (std::size_t at = 0; at < text.size();) {
        while (at < text.size() && isDateDelimiter(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && !isDateDelimiter(text[end])) ++end;
        const std::string_view token = text.substr(at, end - at);
        at = end;
        if (token.empty()) continue;
        if (hour < 0 && readTime(token, hour, minute, second)) continue;
        // A failed read assigns -1, which leaves day empty for later tokens. In "Wed, 21 Oct 2015
        // 07:28:00 GMT", "21" becomes the day, "Oct" month 9, "2015" the year, and "GMT" fills
        // nothing.
        if (day < 0 && (day = leadingNumber(token, 1, 2)) >= 0) continue;
        if (month < 0 && token.size() >= 3) {
            const auto found =
                std::find(kMonths.begin(), kMonths.end(), lowered(token.substr(0, 3)));
            if (found != kMonths.end()) {
                month = int(found - kMonths.begin());
                continue;
            }
        }
        if (year < 0) year = leadingNumber(token, 2, 4);
    }
    // Two-digit years: 70 to 99 become 19xx and 0 to 69 become 20xx. A three-digit year such as
    // 100 stays put and fails the 1601 check.
    if (year >= 70 && year <= 99) year += 1900;
    if (year >= 0 && year <= 69) year += 2000;
    if (hour < 0 || day < 1 || day > 31 || month < 0 || year < 1601 || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    // timegm reads the zeroed tm as UTC, so no local time zone enters the result.
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return ::timegm(&time);
}

void BoundedCookieJar::keepFrom(std::string_view host, std::string_view path,
                                const std::vector<std::string_view>& setCookieValues) {
    // Read once, so every header value in this call counts Max-Age from the same moment.
    const std::time_t now = std::time(nullptr);
    for (std::string_view header : setCookieValues) {
        // With no ';', end is npos, the pair is the whole value, and the attribute loop does not
        // run.
        const std::size_t end = header.find(';');
        const std::string_view pair = header.substr(0, end);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        Cookie cookie;
        cookie.name = trimmed(pair.substr(0, equals));
        cookie.value = trimmed(pair.substr(equals + 1));
        // An empty name is skipped, but an empty value is kept.
        if (cookie.name.empty()) continue;
        cookie.domain = host;
        cookie.path = defaultPath(path);
        bool secure = false, domainAllowed = true, maxAgeSeen = false;
        // at sits on the ';' before each attribute. The last attribute's count wraps past the end,
        // so substr takes the rest.
        for (std::size_t at = end; at != std::string_view::npos && domainAllowed;) {
            const std::size_t next = header.find(';', at + 1);
            const std::string_view attribute = header.substr(at + 1, next - at - 1);
            at = next;
            const std::size_t eq = attribute.find('=');
            const std::string key = lowered(trimmed(attribute.substr(0, eq)));
            const std::string_view value = eq == std::string_view::npos
                                               ? std::string_view()
                                               : trimmed(attribute.substr(eq + 1));
            // "Max-Age=60" sets now + 60. "0", "-5", or an out-of-range negative value sets 0,
            // already expired, so keep removes the matching cookie and stores nothing. Text that
            // is not wholly an integer skips the attribute.
            if (key == "max-age" && !value.empty()) {
                long long seconds = 0;
                const auto [rest, error] =
                    std::from_chars(value.data(), value.data() + value.size(), seconds);
                if (error == std::errc::result_out_of_range)
                    seconds = value.front() == '-' ? -1 : std::numeric_limits<int>::max();
                else if (error != std::errc() || rest != value.data() + value.size())
                    continue;
                seconds = std::min<long long>(seconds, std::numeric_limits<int>::max());
                cookie.expires = seconds <= 0 ? 0 : now + std::time_t(seconds);
                maxAgeSeen = true;
            } else if (key == "expires" && !maxAgeSeen) {
                if (const auto date = cookieDate(value)) cookie.expires = *date;
            } else if (key == "domain" && !value.empty()) {
                std::string domain = lowered(value.front() == '.' ? value.substr(1) : value);
                // A name without a dot is a top-level domain unless it is the
                // host itself.
                domainAllowed = domainMatches(host, domain) &&
                                (domain == host || domain.find('.') != std::string::npos);
                cookie.domain = std::move(domain);
                cookie.hostOnly = false;
            } else if (key == "path") {
                // A Path that is empty or lacks a leading '/' falls back to the request's
                // directory.
                cookie.path =
                    !value.empty() && value.front() == '/' ? std::string(value) : defaultPath(path);
            } else if (key == "secure") {
                secure = true;
            }
        }
        // A secure cookie is never sent over plain http, so it is not kept.
        if (!domainAllowed || secure || cookie.bytes() > kCookieBytesCap) continue;
        keep(std::move(cookie));
    }
}

void BoundedCookieJar::keep(Cookie cookie) {
    const std::time_t now = std::time(nullptr);
    // Expired cookies go on every keep, along with any cookie this one replaces.
    std::erase_if(m_cookies, [&](const Cookie& kept) {
        return kept.expired(now) || (kept.name == cookie.name && kept.domain == cookie.domain &&
                                     kept.path == cookie.path);
    });
    if (cookie.expired(now)) return;
    // Copied before the move, because the count below still needs it.
    const std::string domain = cookie.domain;
    m_cookies.push_back(std::move(cookie));

    // The newest cookie is last; the oldest go first, of its host and then of
    // the whole jar.
    std::size_t sameHost = std::count_if(m_cookies.begin(), m_cookies.end(),
                                         [&](const Cookie& kept) { return kept.domain == domain; });
    // Erases from the front, the oldest of this domain first. The 51st cookie for a domain removes
    // its oldest one.
    for (auto it = m_cookies.begin(); sameHost > kCookiesPerHost;) {
        if (it->domain == domain) {
            it = m_cookies.erase(it);
            --sameHost;
        } else {
            ++it;
        }
    }
    // Keeps the newest kCookiesCap cookies, the last ones in the vector.
    if (m_cookies.size() > kCookiesCap)
        m_cookies.erase(m_cookies.begin(), m_cookies.end() - std::ptrdiff_t(kCookiesCap));
}

std::string BoundedCookieJar::cookieHeaderFor(std::string_view host, std::string_view path) const {
    const std::time_t now = std::time(nullptr);
    // An empty request path is matched as "/".
    const std::string_view requestPath = path.empty() ? "/" : path;
    std::vector<const Cookie*> sent;
    for (const Cookie& cookie : m_cookies) {
        const bool hostMatches =
            cookie.hostOnly ? host == cookie.domain : domainMatches(host, cookie.domain);
        if (hostMatches && pathMatches(requestPath, cookie.path) && !cookie.expired(now))
            sent.push_back(&cookie);
    }
    // stable_sort keeps jar order, oldest first, among equal path lengths. Paths "/" for a and
    // "/x/" for b give "b=..; a=..".
    std::stable_sort(sent.begin(), sent.end(), [](const Cookie* a, const Cookie* b) {
        return a->path.size() > b->path.size();
    });
    std::string header;
    for (const Cookie* cookie : sent) {
        if (!header.empty()) header += "; ";
        header.append(cookie->name).append("=").append(cookie->value);
    }
    return header;
}

// Counts name, value, domain and path, not the length of any header text.
std::size_t BoundedCookieJar::keptBytes() const {
    std::size_t bytes = 0;
    for (const Cookie& cookie : m_cookies) bytes += cookie.bytes();
    return bytes;
}
