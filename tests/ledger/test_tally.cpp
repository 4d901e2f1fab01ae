// The tally on a store of control texts: its notice comes first, before
// anything is read or written; then the sum of the five categories, the
// balance and the summary in the notebook, exactly as joined. The button and
// the real notice: tests/app/test_tally_in_window.cpp.
#include <QtTest>
#include <clocale>

#include "control_text_store.h"
#include "row_name.h"
#include "tally.h"

namespace {

const QByteArray kCrLf = "\r\n";
// The last line of every expected summary, stored in 标签12 by windowAtStart.
const char kClock[] = "当前北京时间为：2015年4月6日14时24分59秒";

// The summary the notebook must show, from the category texts as they stand.
QByteArray summaryOf(const QList<QByteArray>& boxes, const QByteArray& spending,
                     const QByteArray& balance, const QByteArray& clock) {
    // The five captions in the same order as kBoxes, so boxes[i] is printed after captions[i].
    const char* captions[] = {"吃饭：", "逛街：", "请客：", "看电影：", "服装："};
    QByteArray summary;
    // Each category becomes its caption, the box text exactly as typed and a blank line; an empty
    // box still prints its caption followed by two CRLFs.
    for (int i = 0; i < 5; ++i) summary += captions[i] + boxes[i] + kCrLf + kCrLf;
    // After the five categories come the spending line, then the balance caption and the balance
    // on separate lines, and finally the clock text with no line break after it.
    return summary + "消费：" + spending + kCrLf + kCrLf + "↓当前余额↓" + kCrLf + balance + kCrLf +
           kCrLf + clock;
}

// The five category boxes, indexed like the boxes column of tally_data: the row {"120", "80",
// "50", "40", "300"} puts 120 in 编辑框4 and 300 in 编辑框8.
const Control kBoxes[] = {Control::编辑框4, Control::编辑框5, Control::编辑框6, Control::编辑框7,
                          Control::编辑框8};

// The captions the tally lists, as the window shows them, and a clock caption.
ControlTextStore windowAtStart() {
    // Only labels are filled here; 透明标签1, 编辑框9, 编辑框2 and the boxes are written per row in tally().
    ControlTextStore window;
    window.texts = {
        {Control::标签6, "吃饭："},      {Control::标签7, "逛街："},  {Control::标签8, "请客："},
        {Control::标签9, "看电影："},    {Control::标签10, "服装："}, {Control::标签11, "消费："},
        {Control::标签13, "↓当前余额↓"}, {Control::标签12, kClock},
    };
    return window;
}

QByteArray textOf(const ControlTextStore& window, Control control) {
    return QByteArray::fromStdString(window.ReadControlText(control));
}

}  // namespace

class TestTally : public QObject {
    Q_OBJECT
private slots:
    // Sets the C library's numeric conventions to the C locale, where '.' is the decimal
    // separator, so rows such as "12.5" parse and print the same on every machine.
    void initTestCase() { std::setlocale(LC_ALL, "C"); }

    // Each row gives the total in 透明标签1, the five box texts, 编辑框9 before the tally, and the
    // spending and balance expected afterwards; the balance is the total minus the spending, e.g.
    // 3000 - (120+80+50+40+300 = 590) = 2410.
    void tally_data() {
        QTest::addColumn<QByteArray>("total");
        QTest::addColumn<QList<QByteArray>>("boxes");
        QTest::addColumn<QByteArray>("spendingBefore");
        QTest::addColumn<QByteArray>("spending");
        QTest::addColumn<QByteArray>("balance");
        using L = QList<QByteArray>;
        newRow("five amounts") << QByteArray("3000") << L{"120", "80", "50", "40", "300"}
                               << QByteArray() << QByteArray("590") << QByteArray("2410");
        newRow("all empty") << QByteArray("3000") << L{"", "", "", "", ""} << QByteArray()
                            << QByteArray("0") << QByteArray("3000");
        // Meals keep the fraction, so 3000 - 12.5 = 2987.5.
        newRow("meals count decimals")
            << QByteArray("3000") << L{"12.5", "", "", "", ""} << QByteArray() << QByteArray("12.5")
            << QByteArray("2987.5");
        // Shopping counts only the whole part, so 12.9 counts as 12 and the balance is 2988.
        newRow("shopping drops the fraction")
            << QByteArray("3000") << L{"", "12.9", "", "", ""} << QByteArray() << QByteArray("12")
            << QByteArray("2988");
        // Negative amounts are summed as they stand: 100 + (-20) = 80.
        newRow("negative amount") << QByteArray("3000") << L{"100", "-20", "", "", ""}
                                  << QByteArray() << QByteArray("80") << QByteArray("2920");
        newRow("large meals") << QByteArray("3000") << L{"3000000000", "", "", "", ""}
                              << QByteArray() << QByteArray("3000000000")
                              << QByteArray("-2999997000");
        // 3000000000 does not fit a 32-bit int; shopping must still count it in full, giving 3000
        // - 3000000000 = -2999997000.
        newRow("large shopping does not wrap")
            << QByteArray("3000") << L{"", "3000000000", "", "", ""} << QByteArray()
            << QByteArray("3000000000") << QByteArray("-2999997000");
        // Meals read "1e3" as 1000 while clothing reads only its leading "1", so the sum is 1001
        // and the balance 3000 - 1001 = 1999.
        newRow("exponent read by each rule")
            << QByteArray("3000") << L{"1e3", "", "", "", "1e3"} << QByteArray()
            << QByteArray("1001") << QByteArray("1999");
        // The 999 already in 编辑框9 is replaced, not added to, so the spending is 10 rather than
        // 1009.
        newRow("old spending ignored")
            << QByteArray("3000") << L{"10", "", "", "", ""} << QByteArray("999")
            << QByteArray("10") << QByteArray("2990");
        // A spending above the total gives a negative balance: 100 - 150 = -50.
        newRow("spending above the total")
            << QByteArray("100") << L{"150", "", "", "", ""} << QByteArray() << QByteArray("150")
            << QByteArray("-50");
        // The balance reads the sum back as 编辑框9 shows it, in 13 digits.
        newRow("balance from the rounded sum")
            << QByteArray("1234567890124") << L{"1234567890123.45", "", "", "", ""} << QByteArray()
            << QByteArray("1234567890123") << QByteArray("1");
    }
    void tally() {
        QFETCH(QByteArray, total);
        QFETCH(QList<QByteArray>, boxes);
        QFETCH(QByteArray, spendingBefore);
        QFETCH(QByteArray, spending);
        QFETCH(QByteArray, balance);
        ControlTextStore window = windowAtStart();
        window.WriteControlText(Control::透明标签1, total.toStdString());
        window.WriteControlText(Control::编辑框9, spendingBefore.toStdString());
        // A note that the summary must replace entirely; any leftover text fails the comparison of
        // 编辑框2 below.
        window.WriteControlText(Control::编辑框2, "我的笔记");
        for (int i = 0; i < 5; ++i) window.WriteControlText(kBoxes[i], boxes[i].toStdString());
        // A snapshot of every text before the tally, compared with what the store recorded while
        // the notice was shown.
        const std::map<Control, std::string> before = window.texts;

        Tally(window);

        // The notice came first, with nothing changed while it was up.
        QCOMPARE(window.messages.size(), 1u);
        QCOMPARE(QByteArray::fromStdString(window.messages[0].caption), QByteArray("温馨提示"));
        QCOMPARE(QByteArray::fromStdString(window.messages[0].text),
                 QByteArray("只有统计完的数据方能保存"));
        QCOMPARE(window.messages[0].style, 0);
        QVERIFY(window.messages[0].textsWhileShown == before);

        QCOMPARE(textOf(window, Control::编辑框9), spending);
        QCOMPARE(textOf(window, Control::编辑框10), balance);
        // The summary uses the box texts as typed, e.g. "12.9" for shopping, while 编辑框9 and 编辑框10
        // hold the computed values.
        QCOMPARE(textOf(window, Control::编辑框2), summaryOf(boxes, spending, balance, kClock));
        // The tally reads the boxes but must leave their texts unchanged.
        for (int i = 0; i < 5; ++i) QCOMPARE(textOf(window, kBoxes[i]), boxes[i]);
    }
};

// Runs every slot without creating a Qt application object.
QTEST_APPLESS_MAIN(TestTally)
#include "test_tally.moc"
