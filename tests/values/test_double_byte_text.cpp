// The character walk on its edge cases: lead bytes, the two-byte and the
// GB18030 step (a lead byte cut off by the text's end among them), the walks
// they give over whole texts, and the ASCII classes. Chinese literals are
// GB18030 bytes.
#include <QtTest>

#include "double_byte_text.h"
#include "row_name.h"

namespace {

// Wraps the bytes without copying and takes the size from b.size(), so a zero byte inside still
// counts; the view is good only while b lives.
std::string_view view(const QByteArray& b) {
    return {b.constData(), std::size_t(b.size())};
}

// The positions a walk with the given step visits, joined with commas.
template <typename Step>
QByteArray characterStarts(std::string_view text, Step step) {
    // Starts at 0 and adds each step's width, writing down every start. For "a吃b" under charWidth
    // the starts are 0, 1 and 3, and the walk ends at 4.
    QByteArray starts;
    std::size_t pos = 0;
    for (; pos < text.size(); pos += step(text, pos))
        starts += (starts.isEmpty() ? "" : ",") + QByteArray::number(qulonglong(pos));
    // A walk ends on the text's end, never past it.
    return pos == text.size() ? starts : "overshot";
}

}  // namespace

class TestDoubleByteText : public QObject {
    Q_OBJECT
private slots:
    // The rows expect every tested byte from 0x80 up, 0x80 and 0xFF included, to count as a lead,
    // and the bytes below 0x80 not to.
    void leadByte() {
        const struct {
            unsigned char byte;
            bool lead;
        } rows[] = {{0x00, false}, {'a', false}, {0x7F, false}, {0x80, true},
                    {0x81, true},  {0xB3, true}, {0xFE, true},  {0xFF, true}};
        for (const auto& row : rows)
            QVERIFY2(isLeadByte(char(row.byte)) == row.lead, QByteArray::number(row.byte, 16));
    }

    // A lead byte takes the next byte as its trail whatever it is, ASCII included. With no byte
    // after it, the width is 1 and isCutOffLead reports it. At position 1 of 吃 the trail byte is
    // itself read as a lead, since the function looks at no earlier byte.
    void charWidth_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cutOff");
        newRow("Chinese") << QByteArray("吃x") << 0 << 2 << false;
        newRow("ASCII after it") << QByteArray("吃x") << 2 << 1 << false;
        newRow("ASCII trail") << QByteArray("\x81\x31x") << 0 << 2 << false;
        newRow("0x80 leads") << QByteArray("\x80\x41") << 0 << 2 << false;
        newRow("0xFF leads") << QByteArray("\xFF\xFF") << 0 << 2 << false;
        newRow("trail byte read as a lead") << QByteArray("吃") << 1 << 1 << true;
        newRow("lead cut off") << QByteArray("a\xB3") << 1 << 1 << true;
        newRow("lead alone") << QByteArray("\xB3") << 0 << 1 << true;
        newRow("ASCII at the end") << QByteArray("ab") << 1 << 1 << false;
        // The length 2 is given so that the text keeps its zero byte and the 'a' after it.
        newRow("zero byte") << QByteArray("\0a", 2) << 0 << 1 << false;
    }
    void charWidth() {
        QFETCH(QByteArray, text);
        QFETCH(int, pos);
        QFETCH(int, width);
        QFETCH(bool, cutOff);
        QCOMPARE(::charWidth(view(text), std::size_t(pos)), std::size_t(width));
        QCOMPARE(isCutOffLead(view(text), std::size_t(pos)), cutOff);
    }

    // A four-byte form is a lead from 0x81 to 0xFE, an ASCII digit, another such lead and a digit,
    // from 81 30 81 30 up to FE 39 FE 39. When the third byte is no lead, the fourth is no digit
    // or the text stops short, the lead takes two bytes, or one at the very end. Unlike under
    // charWidth, 0x80 and 0xFF stand alone.
    void gb18030CharWidth_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("width");
        newRow("four bytes") << QByteArray("\x95\x32\x82\x36z") << 0 << 4;
        newRow("four bytes inside") << QByteArray("ab\x95\x32\x82\x36") << 2 << 4;
        newRow("lowest four") << QByteArray("\x81\x30\x81\x30") << 0 << 4;
        newRow("highest four") << QByteArray("\xFE\x39\xFE\x39") << 0 << 4;
        newRow("two bytes") << QByteArray("吃") << 0 << 2;
        newRow("digit trail, no lead third") << QByteArray("\x81\x30\x7F\x30") << 0 << 2;
        newRow("digit trail, letter fourth") << QByteArray("\x81\x30\x81\x41") << 0 << 2;
        newRow("four cut to three") << QByteArray("\x95\x32\x82") << 0 << 2;
        newRow("four cut to two") << QByteArray("\x95\x32") << 0 << 2;
        newRow("lead cut off") << QByteArray("a\x95") << 1 << 1;
        newRow("0x80 is no lead") << QByteArray("\x80\x41") << 0 << 1;
        newRow("0xFF is no lead") << QByteArray("\xFF\x41") << 0 << 1;
        newRow("digit") << QByteArray("0") << 0 << 1;
    }
    void gb18030CharWidth() {
        QFETCH(QByteArray, text);
        QFETCH(int, pos);
        QFETCH(int, width);
        QCOMPARE(::gb18030CharWidth(view(text), std::size_t(pos)), std::size_t(width));
    }

    // Walking a whole text: where each step lands, and that the last one
    // lands on the end.
    void walks_data() {
        // The two walks part on the four-byte form, which charWidth splits into two pairs (0,1,3,5
        // against 0,1,5). They also part on 0x80 and 0xFF, which charWidth pairs with the next
        // byte and gb18030CharWidth takes alone.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("starts");
        QTest::addColumn<QByteArray>("gb18030Starts");
        newRow("empty") << QByteArray() << QByteArray() << QByteArray();
        newRow("ASCII") << QByteArray("ab") << QByteArray("0,1") << QByteArray("0,1");
        newRow("mixed") << QByteArray("a吃b") << QByteArray("0,1,3") << QByteArray("0,1,3");
        newRow("lead cut off") << QByteArray("吃\xB3") << QByteArray("0,2") << QByteArray("0,2");
        newRow("four-byte form") << QByteArray("a\x95\x32\x82\x36吃") << QByteArray("0,1,3,5")
                                 << QByteArray("0,1,5");
        newRow("0x80 and 0xFF") << QByteArray("\x80x\xFFy") << QByteArray("0,2")
                                << QByteArray("0,1,2,3");
    }
    void walks() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, starts);
        QFETCH(QByteArray, gb18030Starts);
        // The :: names the free functions, which the slots charWidth and gb18030CharWidth hide
        // inside this class.
        QCOMPARE(characterStarts(view(text), ::charWidth), starts);
        QCOMPARE(characterStarts(view(text), ::gb18030CharWidth), gb18030Starts);
    }

    // isAsciiDigit accepts only '0' to '9', not the neighbours '/' and ':'. isWhiteSpace accepts
    // tab, line feed, vertical tab, form feed, carriage return and space, but not 0x08 or 0x0E.
    // foldAsciiCase lowers only 'A' to 'Z'. The tested bytes from 0x80 up fall in no class and
    // fold to themselves.
    void asciiClasses() {
        const struct {
            unsigned char byte;
            bool digit;
            bool whiteSpace;
            char folded;
        } rows[] = {
            {'0', true, false, '0'},          {'9', true, false, '9'},
            {'/', false, false, '/'},         {':', false, false, ':'},
            {0x08, false, false, 0x08},       {'\t', false, true, '\t'},
            {'\n', false, true, '\n'},        {'\v', false, true, '\v'},
            {'\f', false, true, '\f'},        {'\r', false, true, '\r'},
            {0x0E, false, false, 0x0E},       {' ', false, true, ' '},
            {'A', false, false, 'a'},         {'Z', false, false, 'z'},
            {'@', false, false, '@'},         {'[', false, false, '['},
            {'a', false, false, 'a'},         {'z', false, false, 'z'},
            {0x85, false, false, char(0x85)}, {0xA0, false, false, char(0xA0)},
            {0xC1, false, false, char(0xC1)}, {0xDA, false, false, char(0xDA)},
        };
        for (const auto& row : rows) {
            const QByteArray label = "byte 0x" + QByteArray::number(row.byte, 16);
            const char c = char(row.byte);
            QVERIFY2(isAsciiDigit(c) == row.digit, label);
            QVERIFY2(isWhiteSpace(c) == row.whiteSpace, label);
            QVERIFY2(foldAsciiCase(c) == row.folded, label);
        }
    }
};

// QTEST_MAIN creates an application object before running the slots, unlike the two other test
// files, which use QTEST_APPLESS_MAIN.
QTEST_MAIN(TestDoubleByteText)
#include "test_double_byte_text.moc"
