#pragma once
// The HTTP client's cookies for the run, bounded the way browsers bound them:
// a cookie larger than kCookieBytesCap is refused, a host keeps its
// kCookiesPerHost newest cookies and the jar its kCookiesCap newest, so a page
// that sets new cookies on every answer leaves the jar's size flat. Parsing,
// domain and path matching and expiry are QNetworkCookieJar's.

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <cstddef>
#include <string>

inline constexpr std::size_t kCookiesPerHost = 50;
inline constexpr std::size_t kCookiesCap = 300;
inline constexpr std::size_t kCookieBytesCap = 4096;  // name and value together

class BoundedCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    // Keeps the cookies of Set-Cookie header values received from url.
    void keepFrom(const QUrl& url, const QList<QByteArray>& setCookieValues);
    // The Cookie header value for a request of url, "a=1; b=2", or "".
    std::string cookieHeaderFor(const QUrl& url) const;
    qsizetype count() const { return allCookies().size(); }

    bool insertCookie(const QNetworkCookie& cookie) override;
};
