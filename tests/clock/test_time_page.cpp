// The marker search and the timestamp taken from a time page: markers in any
// letter case, the quote placeholder, start positions, and two-byte characters
// that hide a marker's first letter.
#include <QtTest>

#include "row_name.h"
#include "time_page.h"

namespace {
// Copies exactly s.size() bytes, so zero bytes inside a result reach the comparison instead of
// ending it.
QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}
// The reverse copy, also by length; the rows with zero bytes inside depend on both helpers keeping
// every byte.
std::string text(const QByteArray& b) {
    return std::string(b.constData(), std::size_t(b.size()));
}

// As a marker it stands for a double-quote character in the text, as the quote rows expect.
const QByteArray kQuote("#\xD2\xFD\xBA\xC5");  // #引号
}  // namespace

class TestTimePage : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the text, the left and right markers, the start and the case flag, with an
    // empty result meaning no match. For example, "f(" is found at index 0 and the right-marker
    // search begins behind it at index 2. The first ")" is at index 4, so the result is "12", not
    // "12)34".
    void textBetween_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QByteArray>("right");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QByteArray>("result");
        newRow("first right marker") << QByteArray("f(12)34)") << QByteArray("f(")
                                     << QByteArray(")") << 0 << false << QByteArray("12");
        // The ")" at index 1 lies before the left marker and is skipped, since the right search
        // starts only behind "f(".
        newRow("right marker behind the left") << QByteArray("x)f(1)") << QByteArray("f(")
                                               << QByteArray(")") << 0 << false << QByteArray("1");
        // Empty text between the markers gives the same empty result as a failed search, so these
        // rows cannot tell the two apart.
        newRow("markers touching") << QByteArray("f()") << QByteArray("f(") << QByteArray(")") << 0
                                   << false << QByteArray();
        newRow("no left marker") << QByteArray("g(1)") << QByteArray("f(") << QByteArray(")") << 0
                                 << false << QByteArray();
        newRow("no right marker") << QByteArray("f(1") << QByteArray("f(") << QByteArray(")") << 0
                                  << false << QByteArray();
        // With the placeholder on both sides, the quote at index 1 is the left marker and the one
        // at index 3 the right one. That gives "b", and the trailing quote is never reached.
        newRow("quotes for both markers")
            << QByteArray("a\"b\"c\"") << kQuote << kQuote << 0 << false << QByteArray("b");
        // The placeholder may end a longer marker: "id=" plus it matches id=" and the next quote
        // closes "x1".
        newRow("quote inside a marker") << QByteArray("<a id=\"x1\">") << QByteArray("id=" + kQuote)
                                        << kQuote << 0 << false << QByteArray("x1");
        newRow("case ignored") << QByteArray("WINDOW(5)") << QByteArray("window(")
                               << QByteArray(")") << 0 << false << QByteArray("5");
        newRow("case kept") << QByteArray("WINDOW(5)") << QByteArray("window(") << QByteArray(")")
                            << 0 << true << QByteArray();
        // '[' (0x5B) and '{' (0x7B) differ by the same 0x20 bit as a letter's two cases, yet no
        // match is expected, so folding applies to letters only.
        newRow("case ignored for letters only") << QByteArray("a[1]") << QByteArray("A{")
                                                << QByteArray("]") << 0 << false << QByteArray();
        // Starts are one-based, so 2 is index 1, just past the first "a(", and 5 is index 4, where
        // the second "a(" begins. Anything below 1 searches from the beginning, and 5 on a
        // four-byte text lies past its end and finds nothing.
        newRow("start behind the first marker") << QByteArray("a(1)a(2)") << QByteArray("a(")
                                                << QByteArray(")") << 2 << false << QByteArray("2");
        newRow("start at the marker") << QByteArray("a(1)a(2)") << QByteArray("a(")
                                      << QByteArray(")") << 5 << false << QByteArray("2");
        newRow("start below 1") << QByteArray("a(1)a(2)") << QByteArray("a(") << QByteArray(")")
                                << -7 << false << QByteArray("1");
        newRow("start behind the end") << QByteArray("a(1)") << QByteArray("a(") << QByteArray(")")
                                       << 5 << false << QByteArray();
        newRow("two-byte text between") << QByteArray("f(\xC4\xEA)") << QByteArray("f(")
                                        << QByteArray(")") << 0 << false << QByteArray("\xC4\xEA");
        // The lead byte claims the 'f' as its second byte, so "f(" at index 1 is not seen as a
        // marker.
        newRow("lead byte hides the left marker")
            << QByteArray(
                   "\xB0"
                   "f(1)")
            << QByteArray("f(") << QByteArray(")") << 0 << false << QByteArray();
        // Behind "f(" the lead byte takes the first ")" as its pair, so the ")" at index 5 closes
        // the result and the result keeps the byte and the paired ")".
        newRow("lead byte hides the right marker")
            << QByteArray("f(\xB0)1)") << QByteArray("f(") << QByteArray(")") << 0 << false
            << QByteArray("\xB0)1");
        // A lead byte with no byte after it still does not match the one-byte right marker.
        newRow("lead byte as the last byte") << QByteArray("ab1\xB0") << QByteArray("b")
                                             << QByteArray("\xB0") << 0 << false << QByteArray();
    }
    // ::text names the helper, because QFETCH declares a local called text that hides it.
    void textBetween() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, left);
        QFETCH(QByteArray, right);
        QFETCH(int, start);
        QFETCH(bool, caseSensitive);
        QFETCH(QByteArray, result);
        QCOMPARE(
            bytes(TextBetween(::text(text), ::text(left), ::text(right), start, caseSensitive)),
            result);
    }

    // The timestamp is the text between "window.baidu_time(" and ")", found in any letter case,
    // under the same first-")" and empty-means-none rules as TextBetween.
    void timestampTextFromPage_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("timestamp");
        newRow("13 digits")
            << QByteArray("<html><script>window.baidu_time(1428301499000);</script></html>")
            << QByteArray("1428301499000");
        newRow("capitals") << QByteArray("WINDOW.BAIDU_TIME(1428301499000)")
                           << QByteArray("1428301499000");
        newRow("empty between") << QByteArray("window.baidu_time()") << QByteArray();
        newRow("no marker") << QByteArray("<html></html>") << QByteArray();
        newRow("no )") << QByteArray("window.baidu_time(1428301499000") << QByteArray();
        newRow("several )") << QByteArray("window.baidu_time(12)34)") << QByteArray("12");
        // A marker after a zero byte is not found while one before it is, so only the bytes before
        // the first zero count, as BytesToText cuts them.
        newRow("zero byte before") << QByteArray("a\0window.baidu_time(1)", 22) << QByteArray();
        newRow("zero byte behind") << QByteArray("window.baidu_time(1)\0", 21) << QByteArray("1");
        // An odd run of high bytes leaves the last one paired with the marker's 'w', which hides
        // the marker. The two-byte character pairs within itself and leaves the marker readable.
        newRow("lead byte before") << QByteArray("\x80window.baidu_time(1)") << QByteArray();
        newRow("three-byte UTF-8 before")  // 时
            << QByteArray("\xE6\x97\xB6window.baidu_time(1)") << QByteArray();
        newRow("GBK character before")  // 年
            << QByteArray("\xC4\xEAwindow.baidu_time(1)") << QByteArray("1");
        // A hidden marker does not end the search: the next marker is found and gives "2".
        newRow("hidden, then found")
            << QByteArray("\x80window.baidu_time(1) window.baidu_time(2)") << QByteArray("2");
    }
    void timestampTextFromPage() {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, timestamp);
        // ::timestampTextFromPage is qualified because this slot bears the same name.
        QCOMPARE(bytes(::timestampTextFromPage(text(page))), timestamp);
    }

    // BytesToText keeps what precedes the first zero byte; a leading zero and an empty input both
    // give empty text.
    void bytesToText_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        newRow("no zero byte") << QByteArray("abc") << QByteArray("abc");
        newRow("cut at zero") << QByteArray("ab\0cd", 5) << QByteArray("ab");
        newRow("zero first") << QByteArray("\0ab", 3) << QByteArray();
        newRow("empty") << QByteArray() << QByteArray();
    }
    void bytesToText() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QCOMPARE(bytes(BytesToText(text(input))), output);
    }
};

// The tests need no QApplication, so the appless main runs them without one.
QTEST_APPLESS_MAIN(TestTimePage)
#include "test_time_page.moc"
