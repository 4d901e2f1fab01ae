// Round trips between UTF-8 and GB18030, and the UTF-8 check used to tell a
// file saved by a Linux editor from one saved in code page 936.
#include <QtTest>

#include "row_name.h"
#include "text_encoding.h"

// Each test pairs a _data function, which fills a table of rows, with the function of the same
// name; QtTest runs that function once for each row and fetches the columns by name.
class TestTextEncoding : public QObject {
    Q_OBJECT
private slots:
    void conversions_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QByteArray>("gb18030");
        newRow("ascii") << QByteArray("abc 123") << QByteArray("abc 123");
        // The empty row checks that both conversions give an empty result for empty input.
        newRow("empty") << QByteArray() << QByteArray();
        newRow("吃饭：") << QByteArray("\xE5\x90\x83\xE9\xA5\xAD\xEF\xBC\x9A")
                         << QByteArray("\xB3\xD4\xB7\xB9\xA3\xBA");
        // 𠀀 lies outside code page 936; GB18030 keeps it as four bytes.
        newRow("four-byte") << QByteArray("\xF0\xA0\x80\x80") << QByteArray("\x95\x32\x82\x36");
    }
    // Each row is checked in both directions, so a row passes only if each conversion gives back
    // the other column exactly.
    void conversions() {
        QFETCH(QByteArray, utf8);
        QFETCH(QByteArray, gb18030);
        QCOMPARE(QByteArray::fromStdString(gb18030FromUtf8(utf8.toStdString())), gb18030);
        QCOMPARE(QByteArray::fromStdString(utf8FromGb18030(gb18030.toStdString())), utf8);
    }

    // An invalid UTF-8 byte becomes one "?" and the bytes after it still convert. A GB18030 lead
    // byte cut off by the end of the text also becomes one "?".
    void invalidBytesBecomeQuestionMarks() {
        QCOMPARE(QByteArray::fromStdString(gb18030FromUtf8("a\xFF"
                                                           "b")),
                 QByteArray("a?b"));
        QCOMPARE(QByteArray::fromStdString(utf8FromGb18030("a\xB3")), QByteArray("a?"));
    }

    void utf16_data() {
        QTest::addColumn<QByteArray>("little");
        QTest::addColumn<QByteArray>("gb18030");
        newRow("ascii") << QByteArray("a\0b\0", 4) << QByteArray("ab");
        newRow("吃饭") << QByteArray("\x03\x54\x6D\x99", 4) << QByteArray("\xB3\xD4\xB7\xB9");
        // 𠀀 is a surrogate pair in UTF-16 and four bytes in GB18030.
        newRow("surrogate pair") << QByteArray("\x40\xD8\x00\xDC", 4)
                                 << QByteArray("\x95\x32\x82\x36");
    }
    void utf16() {
        QFETCH(QByteArray, little);
        QFETCH(QByteArray, gb18030);
        QByteArray big = little;
        // Swapping each pair of bytes turns a little-endian row into big-endian: "a\0b\0" becomes
        // "\0a\0b". An odd last byte would stay in place.
        for (qsizetype i = 0; i + 1 < big.size(); i += 2) std::swap(big[i], big[i + 1]);
        // The bool selects the byte order: false reads and writes little-endian, true big-endian,
        // as the four checks pair them.
        QCOMPARE(QByteArray::fromStdString(gb18030FromUtf16(little.toStdString(), false)), gb18030);
        QCOMPARE(QByteArray::fromStdString(gb18030FromUtf16(big.toStdString(), true)), gb18030);
        QCOMPARE(QByteArray::fromStdString(utf16FromGb18030(gb18030.toStdString(), false)), little);
        QCOMPARE(QByteArray::fromStdString(utf16FromGb18030(gb18030.toStdString(), true)), big);
    }

    // An unpaired surrogate is one "?" and the walk stays on its units.
    void invalidUtf16() {
        // The first two bytes are one unpaired surrogate unit and give one "?". The next unit,
        // "a\0", still decodes as a.
        QCOMPARE(QByteArray::fromStdString(gb18030FromUtf16(std::string("\x00\xDC"
                                                                        "a\0",
                                                                        4),
                                                            false)),
                 QByteArray("?a"));
        // Of these three bytes, "a\0" is one unit. The lone "b" left over is too short for a unit
        // and becomes "?".
        QCOMPARE(QByteArray::fromStdString(gb18030FromUtf16(std::string("a\0b", 3), false)),
                 QByteArray("a?"));
    }

    // Bytes that are not GB18030 become a "?" of the UTF-16 itself, so the
    // text after them stays on its 16-bit units.
    void invalidGb18030ToUtf16() {
        // In little-endian the "?" for the bad byte is written as "?\0", a full unit, so the "b"
        // after it comes out as "b\0" and stays aligned.
        QCOMPARE(QByteArray::fromStdString(utf16FromGb18030("a\x80"
                                                            "b",
                                                            false)),
                 QByteArray("a\0?\0b\0", 6));
        // In big-endian, "a" is "\0a", and the lead byte cut off by the end becomes "\0?".
        QCOMPARE(QByteArray::fromStdString(utf16FromGb18030("a\xB3", true)),
                 QByteArray("\0a\0?", 4));
    }

    // Each row gives a text, a byte limit and the expected result: the longest prefix no longer
    // than the limit that does not split a character.
    void wholeCharactersWithin_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("length");
        newRow("ascii") << QByteArray("abc") << 2 << 2;
        newRow("shorter than the limit") << QByteArray("abc") << 10 << 3;
        // Taking two bytes would split the double-byte character after "a", so only one byte fits.
        newRow("before a double-byte character") << QByteArray("a\xB3\xD4") << 2 << 1;
        newRow("after a double-byte character") << QByteArray(
                                                       "a\xB3\xD4"
                                                       "b")
                                                << 3 << 3;
        newRow("inside a four-byte character") << QByteArray("a\x95\x32\x82\x36") << 4 << 1;
        newRow("after a four-byte character") << QByteArray(
                                                     "a\x95\x32\x82\x36"
                                                     "b")
                                              << 5 << 5;
        // 癆 is B0 41: a trail byte that spells "A" stays with its lead.
        newRow("trail byte in the ASCII range") << QByteArray("\xB0\x41\xB0\x41") << 3 << 2;
        // A lead and a digit with nothing after them are not held back as an unfinished four-byte
        // character, so a limit of 2 takes both.
        newRow("lead and digit without the rest") << QByteArray("\x81\x30\x81") << 2 << 2;
        // A byte that cannot start a character counts as one byte of its own.
        newRow("0x80 and 0xFF alone") << QByteArray("\x80\xFF") << 1 << 1;
        // A lead byte cut off by the end of the text still counts, so both bytes fit under a limit
        // of 5.
        newRow("cut off by the text's end") << QByteArray("a\xB3") << 5 << 2;
        newRow("limit 0") << QByteArray("a") << 0 << 0;
    }
    void wholeCharactersWithin() {
        QFETCH(QByteArray, text);
        QFETCH(int, limit);
        QFETCH(int, length);
        // The columns are int to fit the table, and the function takes and returns std::size_t,
        // hence the casts.
        QCOMPARE(::wholeCharactersWithin(text.toStdString(), static_cast<std::size_t>(limit)),
                 static_cast<std::size_t>(length));
    }

    void validUtf8_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        newRow("ascii") << QByteArray("[a]\r\nb=1") << true;
        newRow("chinese") << QByteArray("\xE6\x95\xB0\xE6\x8D\xAE") << true;
        newRow("gbk 数据") << QByteArray("\xCA\xFD\xBE\xDD") << false;
        newRow("cut off") << QByteArray("\xE6\x95") << false;
        // An overlong form and an encoded surrogate are rejected even though their bytes have the
        // shape of a lead byte followed by continuation bytes.
        newRow("overlong") << QByteArray("\xC0\xAF") << false;
        newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    }
    void validUtf8() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(isValidUtf8(bytes.toStdString()), valid);
    }
};

// Builds main without creating a QApplication, because these tests need no event loop.
QTEST_APPLESS_MAIN(TestTextEncoding)
#include "test_text_encoding.moc"
