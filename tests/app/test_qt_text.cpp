// The crossing between byte texts and Qt's strings: the contract's examples
// and failure cases, and text_encoding's direct route between GB18030 and
// UTF-16 against the route through UTF-8 that qtText and byteText take, for
// every double-byte code, every BMP character and random texts.
#include <QRandomGenerator>
#include <QtTest>

#include "qt_text.h"
#include "row_name.h"
#include "text_encoding.h"

namespace {

QString direct(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    text.resize(
        static_cast<qsizetype>(utf16FromGb18030(bytes, reinterpret_cast<char16_t*>(text.data()))));
    return text;
}

std::string direct(const QString& text) {
    const QStringView units(text);
    return gb18030FromUtf16(std::u16string_view(units.utf16(), units.size()));
}

}  // namespace

class TestQtText : public QObject {
    Q_OBJECT
private slots:
    void bothWays_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        newRow("empty") << QByteArray() << QString();
        newRow("ascii") << QByteArray("abc 123") << u"abc 123"_qs;
        newRow("caption") << QByteArray("\xB3\xD4\xB7\xB9\xA3\xBA") << u"吃饭："_qs;
        newRow("outside code page 936") << QByteArray("\x95\x32\x82\x36") << u"\U00020000"_qs;
        newRow("line breaks as they are") << QByteArray("a\r\nb") << u"a\r\nb"_qs;
    }
    void bothWays() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(qtText(bytes.toStdString()), text);
        QCOMPARE(QByteArray::fromStdString(byteText(text)), bytes);
    }

    void lines() {
        QCOMPARE(qtLines("a\r\nb\r\n"), u"a\nb\n"_qs);
        QCOMPARE(QByteArray::fromStdString(byteLines(u"a\nb\n"_qs)), QByteArray("a\r\nb\r\n"));
    }

    // Bytes that are not GB18030 become one "?" each; a NUL ends a byte
    // text; an unpaired surrogate becomes one "?", a character that GB18030
    // lacks one "?" for each of its UTF-8 bytes.
    void failures_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("back");
        newRow("0x80 and 0xFF") << QByteArray(
                                       "a\x80\xFF"
                                       "b")
                                << u"a??b"_qs << QByteArray("a??b");
        newRow("lead byte cut off") << QByteArray("a\xB3") << u"a?"_qs << QByteArray("a?");
        newRow("four-byte form cut off")
            << QByteArray("\x95\x32\x82") << u"?2?"_qs << QByteArray("?2?");
    }
    void failures() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QByteArray, back);
        QCOMPARE(qtText(bytes.toStdString()), text);
        QCOMPARE(QByteArray::fromStdString(byteText(qtText(bytes.toStdString()))), back);
    }
    void qtStringsWithoutGb18030Form_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        newRow("NUL ends the text") << QStringView(u"12\0 34", 6).toString() << QByteArray("12");
        newRow("high surrogate alone")
            << QStringView(u"a\xD800z", 3).toString() << QByteArray("a?z");
        newRow("low surrogate alone")
            << QStringView(u"a\xDC00z", 3).toString() << QByteArray("a?z");
        newRow("character GB18030 lacks") << QStringView(
                                                 u"a\xE78D"
                                                 u"b",
                                                 3)
                                                 .toString()
                                          << QByteArray("a???b");
        newRow("high surrogate last") << QStringView(u"a\xD800", 2).toString() << QByteArray("a?");
        newRow("two high surrogates")
            << QStringView(u"\xD800\xD800\xDC00", 3).toString() << QByteArray("?\x90\x30\x81\x30");
    }
    void qtStringsWithoutGb18030Form() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(QByteArray::fromStdString(byteText(text)), bytes);
    }

    // Every lead and trail byte pair, and every BMP code unit, both ways. A
    // character that the C library's GB18030 lacks (a few of the private use
    // area, such as U+E78D) is one "?" directly, where UTF-8 gives one per byte.
    void directRouteForEveryCode() {
        for (int lead = 0x80; lead <= 0xFF; ++lead) {
            for (int trail = 0; trail <= 0xFF; ++trail) {
                const char pair[] = {char(lead), char(trail)};
                const std::string_view bytes(pair, 2);
                QCOMPARE(direct(bytes), qtText(bytes));
            }
        }
        int lacking = 0;
        for (char16_t unit = 1; unit != 0; ++unit) {
            const QString text = QChar(unit);
            const std::string straight = direct(text);
            const std::string viaUtf8 = byteText(text);
            if (straight == "?" && viaUtf8 == "???") {
                QVERIFY2(unit >= 0xE000 && unit <= 0xF8FF, QByteArray::number(unit, 16));
                ++lacking;
                continue;
            }
            QVERIFY2(straight == viaUtf8, QByteArray::number(unit, 16));
        }
        QVERIFY(lacking < 100);
    }

    // Random bytes, many of them four-byte forms, and random Qt strings.
    void directRouteForRandomTexts() {
        QRandomGenerator random(21);
        for (int round = 0; round < 20000; ++round) {
            std::string bytes(random.bounded(1, 24), '\0');
            for (char& b : bytes)
                b = random.bounded(3) == 0 ? char('0' + random.bounded(10))
                                           : char(random.bounded(1, 256));
            QCOMPARE(direct(bytes), qtText(bytes));
            QString text(random.bounded(1, 12), Qt::Uninitialized);
            // Outside the private use area, every character has a GB18030 form.
            for (QChar& c : text) {
                const auto unit = char16_t(random.bounded(1, 0xE000 + 0x10000 - 0xF900));
                c = QChar(unit < 0xE000 ? unit : char16_t(unit - 0xE000 + 0xF900));
            }
            QCOMPARE(direct(text), byteText(text));
        }
    }
};

QTEST_APPLESS_MAIN(TestQtText)
#include "test_qt_text.moc"
