// What each edit box admits when typed into, pasted into or given an input
// method's commit, and the IntegerValue step when 编辑框3 or 编辑框10 lose
// the focus; on the real window.
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QtTest>
#include <limits>

#include "input_modes.h"
#include "row_name.h"
#include "window_fixture.h"

// Registered so that Control can be a column type in integerValueOnFocusLoss_data and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Control)

class TestInputModes : public QObject {
    Q_OBJECT
private slots:
    // The rows pin the IntegerValue step on its own. Leading blanks and one sign may come first,
    // then ASCII digits are read up to the first other character, so "1e5" gives "1" and "- 5"
    // gives nothing. A zero result gives the empty text. Results clamp to the int range, so
    // "2147483648" gives "2147483647".
    void integerValueText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("value");
        const struct {
            const char* text;
            const char* value;
        } rows[] = {
            {"33.33333333333", "33"},
            {"-12abc", "-12"},
            {"007", "7"},
            {"abc", ""},
            {"0", ""},
            {"-0", ""},
            {"", ""},
            {"99999999999", "2147483647"},
            {"2147483647", "2147483647"},
            {"2147483648", "2147483647"},
            {"-2147483648", "-2147483648"},
            {"-2147483649", "-2147483648"},
            {"999999999999999999999999999999", "2147483647"},
            {" \t\r\n+5", "5"},
            {"- 5", ""},
            {"+-5", ""},
            {"1e5", "1"},
            {"３", ""},  // a full-width digit is no digit here
        };
        // Newline and carriage return are spelled out in the row name so the " \t\r\n+5" row gets
        // a readable one-line name.
        for (const auto& row : rows)
            newRow(QByteArray(row.text).replace('\n', "\\n").replace('\r', "\\r"))
                << QByteArray(row.text) << QByteArray(row.value);
    }
    void integerValueText() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, value);
        // Called with :: because the slot has the same name as the function under test.
        QCOMPARE(QByteArray::fromStdString(::integerValueText(text.toStdString())), value);
    }

    // The mode of each box decides what stays. 编辑框4 drops the point from "-1.5", giving "-15".
    // 编辑框8 keeps minus signs wherever typed but drops the space, plus and 'e', so "--1 +2e3" shows
    // "--123". 编辑框3 keeps only digits of "12.5x", giving "125".
    void typing_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        newRow("letter refused by DecimalChars") << u"编辑框1"_qs << u"a"_qs << QString();
        newRow("DecimalChars") << u"编辑框1"_qs << u"-1.5"_qs << u"-1.5"_qs;
        newRow("point refused by IntegerChars") << u"编辑框4"_qs << u"-1.5"_qs << u"-15"_qs;
        newRow("signs and points anywhere") << u"编辑框9"_qs << u"1-.2.3-"_qs << u"1-.2.3-"_qs;
        newRow("IntegerChars") << u"编辑框8"_qs << u"--1 +2e3"_qs << u"--123"_qs;
        newRow("IntegerValue while typing") << u"编辑框3"_qs << u"12.5x"_qs << u"125"_qs;
        newRow("plus refused") << u"编辑框10"_qs << u"+7"_qs << u"7"_qs;
        newRow("Chinese refused") << u"编辑框5"_qs << u"3元"_qs << u"3"_qs;
        newRow("full-width digit refused") << u"编辑框1"_qs << u"３"_qs << QString();
        newRow("AnyText") << u"编辑框2"_qs << u"吃饭 12.5元!"_qs << u"吃饭 12.5元!"_qs;
    }
    void typing() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        WindowFixture fixture;
        QVERIFY(fixture.start());
        QWidget* widget = fixture.control(box);
        // Focus is given first so the box receives the key events as a user's would.
        widget->setFocus();
        // Key events as a keyboard gives them, one character each, Chinese too.
        for (const QChar character : typed)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
        QCOMPARE(shownText(widget), shown);
    }

    // Editing keys and clipboard shortcuts are no typed characters.
    void editingKeysPass() {
        WindowFixture fixture;
        QVERIFY(fixture.start());
        auto* box = fixture.control<QLineEdit>(u"编辑框4"_qs);
        box->setFocus();
        QTest::keyClicks(box, u"123"_qs);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Left);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), u"1"_qs);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"1"_qs);
    }

    // A paste bypasses the character filter: "abc元" stays whole in an IntegerChars box, and the
    // ledger reads the same bytes.
    void pasteIsNotFiltered() {
        WindowFixture fixture;
        QVERIFY(fixture.start());
        auto* box = fixture.control<QLineEdit>(u"编辑框4"_qs);
        box->setFocus();
        QGuiApplication::clipboard()->setText(u"abc元"_qs);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), u"abc元"_qs);
        QCOMPARE(fixture.text(Control::编辑框4), QByteArray("abc元"));
    }

    // A one-line box takes a paste of any length: no 32,767-character limit.
    void pasteOfAnyLength() {
        // Every one-line box has its maximum length raised to the int maximum. The 100,000-digit
        // paste must then arrive whole, both on screen and in the bytes the ledger reads; toLatin1
        // fits because the text is ASCII digits.
        WindowFixture fixture;
        QVERIFY(fixture.start());
        for (QLineEdit* box : fixture.window().findChildren<QLineEdit*>())
            QCOMPARE(box->maxLength(), std::numeric_limits<int>::max());
        auto* box = fixture.control<QLineEdit>(u"编辑框4"_qs);
        box->setFocus();
        const QString pasted = u"1234567890"_qs.repeated(10'000);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text().size(), pasted.size());
        QCOMPARE(fixture.text(Control::编辑框4), pasted.toLatin1());
    }

    // A byte text holds no zero byte: a NUL pasted into a box ends the text
    // the operations read, as a C text ends there.
    void nulEndsTheText() {
        WindowFixture fixture;
        QVERIFY(fixture.start());
        auto* box = fixture.control<QLineEdit>(u"编辑框4"_qs);
        box->setFocus();
        QGuiApplication::clipboard()->setText(u"12"_qs + QChar(0) + u"34"_qs);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(fixture.text(Control::编辑框4), QByteArray("12"));
        auto* notebook = fixture.control<QTextEdit>(u"编辑框2"_qs);
        // In the notebook the line break reads back as "\r\n" and everything after the zero
        // character is gone.
        notebook->setPlainText(u"吃饭：12\n"_qs + QChar(0) + u"后面"_qs);
        QCOMPARE(fixture.text(Control::编辑框2), QByteArray("吃饭：12\r\n"));
    }

    void inputMethodCommits_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("shown");
        newRow("Chinese into DecimalChars") << u"编辑框1"_qs << u"元"_qs << QString();
        newRow("full-width digits into IntegerChars") << u"编辑框4"_qs << u"１２"_qs << QString();
        newRow("ASCII digits into IntegerChars") << u"编辑框4"_qs << u"12"_qs << u"12"_qs;
        newRow("Chinese into AnyText") << u"编辑框2"_qs << u"吃饭"_qs << u"吃饭"_qs;
    }
    void inputMethodCommits() {
        QFETCH(QString, box);
        QFETCH(QString, commit);
        QFETCH(QString, shown);
        WindowFixture fixture;
        QVERIFY(fixture.start());
        QWidget* widget = fixture.control(box);
        widget->setFocus();
        // A preedit string goes first, as an input method sends while composing. Only the commit
        // that follows is what the box may admit or refuse.
        QInputMethodEvent preedit(u"chifan"_qs, {});
        QCoreApplication::sendEvent(widget, &preedit);
        QInputMethodEvent event;
        event.setCommitString(commit);
        QCoreApplication::sendEvent(widget, &event);
        QCOMPARE(shownText(widget), shown);
    }

    // Clicking into the box and then into 编辑框1 runs the step on what the
    // box holds; a text that is already its value is left as it is.
    void integerValueOnFocusLoss_data() {
        QTest::addColumn<Control>("control");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("after");
        // Traced: "33.33333333333" becomes "33", and "0" becomes empty. "-99999999999" clamps to
        // the int minimum, and the exponent form stops at the point, giving "1".
        newRow("daily suggestion") << Control::编辑框3 << u"编辑框3"_qs
                                   << QByteArray("33.33333333333") << QByteArray("33");
        newRow("zero becomes empty")
            << Control::编辑框3 << u"编辑框3"_qs << QByteArray("0") << QByteArray();
        newRow("balance clamped") << Control::编辑框10 << u"编辑框10"_qs
                                  << QByteArray("-99999999999") << QByteArray("-2147483648");
        newRow("exponent form") << Control::编辑框10 << u"编辑框10"_qs
                                << QByteArray("1.234567890123e+016") << QByteArray("1");
    }
    void integerValueOnFocusLoss() {
        QFETCH(Control, control);
        QFETCH(QString, box);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, after);
        WindowFixture fixture;
        QVERIFY(fixture.start());
        // Written straight through the ledger's interface, which runs no step on write, so the box
        // starts with the raw text.
        fixture.window().WriteControlText(control, text.toStdString());
        QTest::mouseClick(fixture.control(box), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), fixture.control(box));
        // Gaining the focus leaves the text alone; the step runs only when the focus leaves.
        QCOMPARE(fixture.text(control), text);
        QTest::mouseClick(fixture.control(u"编辑框1"_qs), Qt::LeftButton);
        QCOMPARE(fixture.text(control), after);
    }

    // "2410" is already its own value, so losing the focus must emit no textChanged and keep the
    // caret at 1. A rewrite with setText would move the caret to the end.
    void valueTextIsNotRewritten() {
        WindowFixture fixture;
        QVERIFY(fixture.start());
        auto* box = fixture.control<QLineEdit>(u"编辑框10"_qs);
        box->setFocus();
        QTest::keyClicks(box, u"2410"_qs);
        box->setCursorPosition(1);
        QSignalSpy changes(box, &QLineEdit::textChanged);
        fixture.control(u"编辑框1"_qs)->setFocus();
        QCOMPARE(box->text(), u"2410"_qs);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(box->cursorPosition(), 1);
    }
};

QTEST_MAIN(TestInputModes)
#include "test_input_modes.moc"
