#pragma once
// The HTTP client's cookies for the run (RFC 6265, for plain http): what a
// Set-Cookie header asks to keep, and which cookies go back to a host and
// path. Bounded the way browsers bound them, with every byte a cookie keeps
// counted: its name, value, domain and path together may take
// kCookieBytesCap bytes, a host keeps its kCookiesPerHost newest cookies and
// the jar its kCookiesCap newest, so whatever a page sets, the jar holds at
// most kCookiesCap * kCookieBytesCap bytes of cookies. No Qt; reading the
// headers and the URL is the client's.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kCookiesPerHost = 50;
inline constexpr std::size_t kCookiesCap = 300;
// Name, value, domain and path together.
inline constexpr std::size_t kCookieBytesCap = 4096;

// The time an Expires attribute names, as RFC 6265 reads a cookie date
// (the tokens for the time, the day, the month and the year, in any order):
//   "Wed, 21 Oct 2015 07:28:00 GMT" -> 1445412480
//   "Wednesday, 21-Oct-15 07:28:00 GMT" -> 1445412480 (70 to 99 are 19xx)
// No value for a date without any of the four, or one out of range (a day
// past 31, an hour past 23, a year before 1601).
std::optional<std::time_t> cookieDate(std::string_view text);

class BoundedCookieJar {
public:
    // Keeps the cookies of Set-Cookie header values received from host
    // (lower case, as a URL gives it) for path ("/special/time/").
    void keepFrom(std::string_view host, std::string_view path,
                  const std::vector<std::string_view>& setCookieValues);
    // The Cookie header value for a request of host and path, "a=1; b=2"
    // (longer paths first, then the older first), or "".
    std::string cookieHeaderFor(std::string_view host, std::string_view path) const;
    std::size_t count() const { return m_cookies.size(); }
    // The bytes the cookies keep, as the caps count them.
    std::size_t keptBytes() const;

private:
    struct Cookie {
        std::string name, value, domain, path;
        bool hostOnly = true;
        std::optional<std::time_t> expires;  // none: until the program ends
        std::size_t bytes() const {
            return name.size() + value.size() + domain.size() + path.size();
        }
        bool expired(std::time_t now) const { return expires && *expires <= now; }
    };

    void keep(Cookie cookie);

    std::vector<Cookie> m_cookies;  // the oldest first
};
