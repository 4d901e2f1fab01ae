// The client's cookie jar: what it sends back to which host and path, how it
// reads cookie dates, and its bounds per cookie (every byte it keeps), per
// host and in all, under pages that set new cookies on every answer.
#include <QtTest>

#include "cookie_jar.h"
#include "row_name.h"

// Lets std::string serve as a column type in the data tables and be read back with QFETCH.
Q_DECLARE_METATYPE(std::string)

namespace {

// Builds a Set-Cookie value named "c" plus n, with valueBytes letters 'v' as its value; cookie(3,
// 2) gives "c3=vv; Path=/".
std::string cookie(int n, std::size_t valueBytes = 1, const std::string& attributes = "; Path=/") {
    std::string text = std::string("c").append(std::to_string(n));
    text.append("=").append(valueBytes, 'v').append(attributes);
    return text;
}

// "h3.test": names built by appending, which GCC 12 does not misread.
std::string hostName(int n, const char* domain = ".test") {
    return std::string("h").append(std::to_string(n)).append(domain);
}

}  // namespace

class TestCookieJar : public QObject {
    Q_OBJECT
private slots:
    void sentBackToTheirHost() {
        BoundedCookieJar jar;
        // Both cookies come from one answer and are kept as a pair.
        jar.keepFrom("time.test", "/special/time/", {"a=1; Path=/", "b=2; Path=/"});
        jar.keepFrom("time.test", "/special/time/", {"a=3; Path=/"});  // replaces, does not add
        // b is listed before the replaced a, so a replacement takes the place of a newly kept
        // cookie rather than its old one.
        QCOMPARE(jar.cookieHeaderFor("time.test", "/special/time/"), std::string("b=2; a=3"));
        // A host that set nothing gets an empty header, not a stray separator.
        QCOMPARE(jar.cookieHeaderFor("other.test", "/"), std::string());
        // Expired at once: removed.
        jar.keepFrom("time.test", "/special/time/", {"b=; Path=/; Max-Age=0"});
        QCOMPARE(jar.cookieHeaderFor("time.test", "/special/time/"), std::string("a=3"));
    }

    // One cookie set by a.b.test for /dir/page, and whether it goes back.
    void matching_data() {
        QTest::addColumn<std::string>("setCookie");
        QTest::addColumn<std::string>("host");
        QTest::addColumn<std::string>("path");
        QTest::addColumn<bool>("sent");
        // Adds one row; the parameters are taken as std::string so each column gets the type its
        // QFETCH reads.
        auto row = [](const char* name, std::string setCookie, std::string host, std::string path,
                      bool sent) { newRow(name) << setCookie << host << path << sent; };
        row("host only: same host", "x=1", "a.b.test", "/dir/page", true);
        // Without a Domain attribute the cookie goes back only to the exact host that set it.
        row("host only: not a subdomain", "x=1", "c.a.b.test", "/dir/page", false);
        row("domain: subdomain", "x=1; Domain=b.test", "c.b.test", "/dir/x", true);
        // The domain is compared without case and with its leading dot dropped, so it matches
        // b.test itself.
        row("domain: leading dot", "x=1; Domain=.B.TEST", "b.test", "/dir/x", true);
        row("domain: another host's", "x=1; Domain=other.test", "other.test", "/dir/x", false);
        // A Domain that is a single label is refused, so the cookie is not kept at all.
        row("domain: a top-level domain", "x=1; Domain=test", "c.test", "/dir/x", false);
        // A domain matches only at a label boundary: xb.test ends in "b.test" but is not under it.
        row("domain: only a suffix", "x=1; Domain=b.test", "xb.test", "/dir/x", false);
        // Without Path the default is the directory of /dir/page, which is /dir.
        row("default path: the directory", "x=1", "a.b.test", "/dir/other", true);
        row("default path: not elsewhere", "x=1", "a.b.test", "/other", false);
        row("path: below it", "x=1; Path=/dir", "a.b.test", "/dir/sub/x", true);
        // /dir covers /dir/... but not /directory.
        row("path: not a prefix of a name", "x=1; Path=/dir", "a.b.test", "/directory", false);
        // A Path not starting with '/' is ignored and the /dir default applies.
        row("path: not absolute is the default", "x=1; Path=dir", "a.b.test", "/dir/y", true);
        row("max-age in the future", "x=1; Path=/; Max-Age=60", "a.b.test", "/", true);
        // Max-Age takes precedence over Expires, even when Expires lies in the past.
        row("max-age before expires",
            "x=1; Path=/; Max-Age=60; Expires=Thu, 01 Jan 1970 00:00:01 GMT", "a.b.test", "/",
            true);
        row("expires in the past", "x=1; Path=/; Expires=Wed, 21 Oct 2015 07:28:00 GMT", "a.b.test",
            "/", false);
        // The attribute name is matched without case, and the dashed date form is accepted.
        row("expires in the future", "x=1; Path=/; expires=Fri, 01-Jan-2100 00:00:00 GMT",
            "a.b.test", "/", true);
        // An unreadable date leaves the cookie without an expiry, so it is still sent.
        row("unreadable expires is none", "x=1; Path=/; Expires=soon", "a.b.test", "/", true);
        row("secure never goes over http", "x=1; Path=/; Secure", "a.b.test", "/", false);
        // A pair without '=' or with an empty name is dropped.
        row("no equals sign", "x; Path=/", "a.b.test", "/", false);
        row("empty name", "=1; Path=/", "a.b.test", "/", false);
    }
    void matching() {
        QFETCH(std::string, setCookie);
        QFETCH(std::string, host);
        QFETCH(std::string, path);
        QFETCH(bool, sent);
        BoundedCookieJar jar;
        jar.keepFrom("a.b.test", "/dir/page", {setCookie});
        // Every row sets its cookie from a.b.test for /dir/page; a sent cookie must be the whole
        // header, "x=1".
        QCOMPARE(jar.cookieHeaderFor(host, path), sent ? std::string("x=1") : std::string());
    }

    void longerPathsFirst() {
        BoundedCookieJar jar;
        jar.keepFrom("a.test", "/", {"root=1; Path=/", "deep=2; Path=/a/b", "mid=3; Path=/a"});
        // The most specific path comes first, whatever the order the cookies were set in.
        QCOMPARE(jar.cookieHeaderFor("a.test", "/a/b/c"), std::string("deep=2; mid=3; root=1"));
    }

    void dates_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<qint64>("time");  // -1: no date
        // The expected times are seconds since 1970 in UTC.
        newRow("RFC 1123") << std::string("Wed, 21 Oct 2015 07:28:00 GMT") << 1445412480ll;
        newRow("RFC 850, two-digit year")
            << std::string("Wednesday, 21-Oct-15 07:28:00 GMT") << 1445412480ll;
        newRow("asctime") << std::string("Wed Oct 21 07:28:00 2015") << 1445412480ll;
        // 70 maps to 1970, so ten seconds past midnight gives 10.
        newRow("70 is 1970") << std::string("1 Jan 70 00:00:10") << 10ll;
        // A full month name in capitals, a one-digit hour and second are all accepted.
        newRow("month in capitals") << std::string("21 OCTOBER 2015 7:28:0") << 1445412480ll;
        // A date without a time of day is not a date.
        newRow("no time") << std::string("Wed, 21 Oct 2015") << -1ll;
        newRow("day 32") << std::string("32 Oct 2015 07:28:00") << -1ll;
        newRow("hour 24") << std::string("21 Oct 2015 24:00:00") << -1ll;
        // Years before 1601 are refused.
        newRow("before 1601") << std::string("21 Oct 1600 07:28:00") << -1ll;
        newRow("nothing") << std::string() << -1ll;
    }
    void dates() {
        QFETCH(std::string, text);
        QFETCH(qint64, time);
        const auto date = cookieDate(text);
        // A missing date is compared as -1, the value the time column uses for no date.
        QCOMPARE(date ? qint64(*date) : -1ll, time);
    }

    void bounds_data() {
        QTest::addColumn<int>("answers");
        QTest::addColumn<int>("perAnswer");
        QTest::addColumn<int>("hosts");
        QTest::addColumn<int>("kept");
        newRow("a few") << 1 << 10 << 1 << 10;
        // 100 answers of 50 cookies from a single host, 5000 in all, are cut to the per-host cap.
        newRow("flood of one host") << 100 << 50 << 1 << int(kCookiesPerHost);
        // 20 × 50 × 30 = 30000 cookies across 30 hosts are cut to the total cap.
        newRow("flood of many hosts") << 20 << 50 << 30 << int(kCookiesCap);
    }
    void bounds() {
        QFETCH(int, answers);
        QFETCH(int, perAnswer);
        QFETCH(int, hosts);
        QFETCH(int, kept);
        BoundedCookieJar jar;
        int n = 0;
        for (int a = 0; a < answers; ++a)
            for (int h = 0; h < hosts; ++h) {
                std::vector<std::string> values;
                // n runs across all answers and hosts, so every cookie has a new name and none
                // replaces another.
                for (int i = 0; i < perAnswer; ++i) values.push_back(cookie(n++));
                jar.keepFrom(hostName(h), "/", {values.begin(), values.end()});
            }
        QCOMPARE(jar.count(), std::size_t(kept));
        // The newest stay.
        const std::string last = hostName(hosts - 1);
        // The last answer went to the last host and carried c(n-1), which must still be kept; in
        // "a few" that is c9.
        QVERIFY(QByteArray::fromStdString(jar.cookieHeaderFor(last, "/"))
                    .contains("c" + QByteArray::number(n - 1) + "="));
    }

    // Every byte a cookie keeps counts: its name, value, domain and path.
    void cookieBytes_data() {
        QTest::addColumn<std::string>("setCookie");
        QTest::addColumn<bool>("kept");
        // "time.test" and "/" take 10 bytes, "c1" 2.
        newRow("at the cap") << cookie(1, kCookieBytesCap - 12) << true;
        newRow("one byte over") << cookie(1, kCookieBytesCap - 11) << false;
        // Name and value alone reach the cap, so the domain and path push the cookie over it.
        newRow("name and value at the cap") << cookie(1, kCookieBytesCap - 2) << false;
        newRow("a long path") << cookie(1, 1, "; Path=/" + std::string(kCookieBytesCap, 'p'))
                              << false;
        // The domain is under time.test and would match; only its length gets it refused.
        newRow("a long domain") << cookie(1, 1,
                                          "; Domain=" + std::string(kCookieBytesCap, 'd') +
                                              ".time.test")
                                << false;
    }
    void cookieBytes() {
        QFETCH(std::string, setCookie);
        QFETCH(bool, kept);
        BoundedCookieJar jar;
        jar.keepFrom("time.test", "/", {setCookie});
        QCOMPARE(jar.count(), std::size_t(kept));
        // Whether or not the cookie is kept, the bytes the jar holds never exceed the cap.
        QVERIFY(jar.keptBytes() <= kCookieBytesCap);
    }

    // A page that sets, through six host names, cookie after cookie with the
    // longest path the cap lets through, and then with far longer ones.
    void cookieChainStaysBounded() {
        BoundedCookieJar jar;
        for (const std::size_t pathBytes : {std::size_t(4000), std::size_t(60000)})
            for (int n = 0; n < 2000; ++n) {
                // Six host names in turn, so no single host takes every cookie.
                const std::string host = hostName(n % 6, ".chain.test");
                jar.keepFrom(host, "/", {cookie(n, 1, "; Path=/" + std::string(pathBytes, 'p'))});
            }
        QVERIFY(jar.count() <= kCookiesCap);
        QVERIFY2(jar.keptBytes() <= kCookiesCap * kCookieBytesCap,
                 QByteArray::number(qulonglong(jar.keptBytes())));
        // A positive total shows the bounds were not met by dropping everything.
        QVERIFY(jar.keptBytes() > 0);
    }
};

QTEST_GUILESS_MAIN(TestCookieJar)
#include "test_cookie_jar.moc"
