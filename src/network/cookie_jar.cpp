#include "cookie_jar.h"

#include <QNetworkCookie>
#include <QUrl>

namespace {

// ".example.com" and "example.com" are one host's cookies.
QString hostOf(const QNetworkCookie& cookie) {
    QString domain = cookie.domain();
    if (domain.startsWith(u'.')) domain.remove(0, 1);
    return domain;
}

}  // namespace

void BoundedCookieJar::keepFrom(const QUrl& url, const QList<QByteArray>& setCookieValues) {
    QList<QNetworkCookie> cookies;
    for (const QByteArray& value : setCookieValues) cookies += QNetworkCookie::parseCookies(value);
    if (!cookies.isEmpty()) setCookiesFromUrl(cookies, url);
}

std::string BoundedCookieJar::cookieHeaderFor(const QUrl& url) const {
    std::string header;
    for (const QNetworkCookie& cookie : cookiesForUrl(url)) {
        if (!header.empty()) header += "; ";
        header += cookie.toRawForm(QNetworkCookie::NameAndValueOnly).toStdString();
    }
    return header;
}

bool BoundedCookieJar::insertCookie(const QNetworkCookie& cookie) {
    if (std::size_t(cookie.name().size() + cookie.value().size()) > kCookieBytesCap) return false;
    if (!QNetworkCookieJar::insertCookie(cookie)) return false;

    // The newest cookie is last; the oldest go first, of its host and then of
    // the whole jar.
    QList<QNetworkCookie> cookies = allCookies();
    const QString host = hostOf(cookie);
    qsizetype sameHost = 0;
    for (const QNetworkCookie& kept : cookies) sameHost += hostOf(kept) == host;
    bool dropped = false;
    for (qsizetype i = 0; i < cookies.size() && std::size_t(sameHost) > kCookiesPerHost;) {
        if (hostOf(cookies[i]) == host) {
            cookies.removeAt(i);
            --sameHost;
            dropped = true;
        } else {
            ++i;
        }
    }
    if (std::size_t(cookies.size()) > kCookiesCap) {
        cookies.remove(0, cookies.size() - qsizetype(kCookiesCap));
        dropped = true;
    }
    if (dropped) setAllCookies(cookies);
    return true;
}
