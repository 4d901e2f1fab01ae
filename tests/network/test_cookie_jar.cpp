// The client's cookie jar: what it sends back, and its bounds per cookie,
// per host and in all, under a page that sets new cookies on every answer.
#include <QtTest>

#include "cookie_jar.h"

namespace {

QByteArray cookie(int n, int valueBytes = 1, QByteArray attributes = "; Path=/") {
    return "c" + QByteArray::number(n) + "=" + QByteArray(valueBytes, 'v') + attributes;
}

}  // namespace

class TestCookieJar : public QObject {
    Q_OBJECT
private slots:
    void sentBackToTheirHost() {
        BoundedCookieJar jar;
        const QUrl page(u"http://time.test/special/time/"_qs);
        jar.keepFrom(page, {"a=1; Path=/", "b=2; Path=/"});
        jar.keepFrom(page, {"a=3; Path=/"});  // replaces, does not add
        QCOMPARE(jar.cookieHeaderFor(page), std::string("b=2; a=3"));
        QCOMPARE(jar.cookieHeaderFor(QUrl(u"http://other.test/"_qs)), std::string());
        // Expired at once: removed.
        jar.keepFrom(page, {"b=; Path=/; Max-Age=0"});
        QCOMPARE(jar.cookieHeaderFor(page), std::string("a=3"));
    }

    void bounds_data() {
        QTest::addColumn<int>("answers");
        QTest::addColumn<int>("perAnswer");
        QTest::addColumn<int>("hosts");
        QTest::addColumn<int>("kept");
        QTest::newRow("a few") << 1 << 10 << 1 << 10;
        QTest::newRow("flood of one host") << 100 << 50 << 1 << int(kCookiesPerHost);
        QTest::newRow("flood of many hosts") << 20 << 50 << 30 << int(kCookiesCap);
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
                QList<QByteArray> values;
                for (int i = 0; i < perAnswer; ++i) values.append(cookie(n++));
                jar.keepFrom(QUrl(u"http://h%1.test/"_qs.arg(h)), values);
            }
        QCOMPARE(jar.count(), kept);
        // The newest stay.
        const QUrl last(u"http://h%1.test/"_qs.arg(hosts - 1));
        QVERIFY(QByteArray::fromStdString(jar.cookieHeaderFor(last))
                    .contains("c" + QByteArray::number(n - 1) + "="));
    }

    void oversizedCookieRefused() {
        BoundedCookieJar jar;
        const QUrl page(u"http://time.test/"_qs);
        jar.keepFrom(page, {cookie(1, int(kCookieBytesCap) - 2), cookie(2, int(kCookieBytesCap))});
        QCOMPARE(jar.count(), 1);
        QVERIFY(QByteArray::fromStdString(jar.cookieHeaderFor(page)).startsWith("c1="));
    }
};

QTEST_GUILESS_MAIN(TestCookieJar)
#include "test_cookie_jar.moc"
