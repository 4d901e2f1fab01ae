// Setting and posting the total on the real window: the buttons "修改",
// "确定" and "入账" run their operations on what the window shows, typed or
// written. The operations' rules, row by row: tests/ledger/test_budget.cpp.
#include <QAbstractButton>
#include <QtTest>
#include <clocale>

#include "window_fixture.h"

class TestBudgetInWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { std::setlocale(LC_ALL, "C"); }

    void buttons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QByteArray>("total");
        QTest::addColumn<QByteArray>("amount");
        QTest::addColumn<QByteArray>("spending");
        QTest::addColumn<QByteArray>("newTotal");
        QTest::addColumn<QByteArray>("daily");
        QTest::addColumn<QByteArray>("balance");
        struct Row {
            const char* name;
            int presses;
            const char* total;
            const char* amount;
            const char* spending;
            const char* newTotal;
            const char* daily;
            const char* balance;
        };
        const auto addRow = [](const char16_t* button, const char* buttonCaption, const Row& row) {
            QTest::addRow("%s %s", buttonCaption, row.name)
                << QString::fromUtf16(button) << row.presses << QByteArray(row.total)
                << QByteArray(row.amount) << QByteArray(row.spending) << QByteArray(row.newTotal)
                << QByteArray(row.daily) << QByteArray(row.balance);
        };
        const Row budgets[] = {
            {"3000", 1, "", "3000", "", "3000", "100", "3000"},
            {"empty amount", 1, "500", "", "150", "", "0", "-150"},
        };
        // "修改" and "确定" run the same operation.
        for (const Row& row : budgets) {
            addRow(u"按钮6", "OK", row);
            addRow(u"按钮1", "change", row);
        }
        const Row credits[] = {
            {"credit twice", 2, "3000", "500", "", "4000", "133.3333333333", "4000"},
            {"credit with spending", 1, "3000", "500", "150", "3500", "116.6666666667", "3350"},
        };
        for (const Row& row : credits) addRow(u"按钮5", "post", row);
    }
    void buttons() {
        QFETCH(QString, button);
        QFETCH(int, presses);
        QFETCH(QByteArray, total);
        QFETCH(QByteArray, amount);
        QFETCH(QByteArray, spending);
        QFETCH(QByteArray, newTotal);
        QFETCH(QByteArray, daily);
        QFETCH(QByteArray, balance);
        WindowFixture fixture;
        QVERIFY(fixture.start());
        主窗口& window = fixture.window();
        window.WriteControlText(Control::透明标签1, total.toStdString());
        window.WriteControlText(Control::编辑框1, amount.toStdString());
        window.WriteControlText(Control::编辑框9, spending.toStdString());
        for (int i = 0; i < presses; ++i)
            QTest::mouseClick(fixture.control(button), Qt::LeftButton);
        QCOMPARE(fixture.text(Control::透明标签1), newTotal);
        QCOMPARE(fixture.text(Control::编辑框3), daily);
        QCOMPARE(fixture.text(Control::编辑框10), balance);
        QCOMPARE(fixture.text(Control::编辑框1), amount);
        QCOMPARE(fixture.text(Control::编辑框9), spending);
    }

    // As a person does it: type the amount, press "确定".
    void typedAmount() {
        WindowFixture fixture;
        QVERIFY(fixture.start());
        QTest::keyClicks(fixture.control(u"编辑框1"_qs), u"3000"_qs);
        QTest::mouseClick(fixture.control(u"按钮6"_qs), Qt::LeftButton);
        QCOMPARE(fixture.text(Control::透明标签1), QByteArray("3000"));
        QCOMPARE(fixture.text(Control::编辑框3), QByteArray("100"));
        QCOMPARE(fixture.text(Control::编辑框10), QByteArray("3000"));
    }

    // 33.33333333333 is wider than 编辑框3; it shows from its first digit.
    void longResultShowsFromItsStart() {
        WindowFixture fixture;
        QVERIFY(fixture.start());
        QTest::keyClicks(fixture.control(u"编辑框1"_qs), u"1000"_qs);
        QTest::mouseClick(fixture.control(u"按钮6"_qs), Qt::LeftButton);
        auto* daily = fixture.control<QLineEdit>(u"编辑框3"_qs);
        QCOMPARE(daily->text(), u"33.33333333333"_qs);
        QCOMPARE(daily->cursorPosition(), 0);
    }
};

QTEST_MAIN(TestBudgetInWindow)
#include "test_budget_in_window.moc"
