// Setting and posting the total on the real window: the buttons "修改",
// "确定" and "入账" run their operations on what the window shows, typed or
// written. The operations' rules, row by row: tests/ledger/test_budget.cpp.
#include <QAbstractButton>
#include <QtTest>
#include <clocale>

#include "budget.h"
#include "control_text_store.h"
#include "row_name.h"
#include "window_fixture.h"

using BudgetOperation = void (*)(ControlTexts&);
Q_DECLARE_METATYPE(BudgetOperation)

class TestBudgetInWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { std::setlocale(LC_ALL, "C"); }

    // Each button runs its operation on what the window shows: after the
    // clicks the window shows what the operation gives on the same texts held
    // in memory (its rules, row by row, are the ledger's tests).
    void buttons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<BudgetOperation>("operation");
        QTest::addColumn<int>("presses");
        newRow("确定") << u"按钮6"_qs << BudgetOperation(ApplyBudget) << 1;
        newRow("修改") << u"按钮1"_qs << BudgetOperation(ApplyBudget) << 1;
        newRow("入账") << u"按钮5"_qs << BudgetOperation(PostCredit) << 1;
        newRow("入账 twice") << u"按钮5"_qs << BudgetOperation(PostCredit) << 2;
    }
    void buttons() {
        QFETCH(QString, button);
        QFETCH(BudgetOperation, operation);
        QFETCH(int, presses);
        ControlTextStore expected;
        expected.texts = {{kTotal, "3000"}, {kAmountBox, "500元"}, {kTotalSpending, "150"}};
        WindowFixture fixture;
        QVERIFY(fixture.start());
        for (const auto& [control, text] : expected.texts)
            fixture.window().WriteControlText(control, text);
        for (int i = 0; i < presses; ++i) {
            operation(expected);
            QTest::mouseClick(fixture.control(button), Qt::LeftButton);
        }
        for (Control control : {kTotal, kDailySuggestion, kBalance, kAmountBox, kTotalSpending})
            QCOMPARE(fixture.text(control),
                     QByteArray::fromStdString(expected.ReadControlText(control)));
        QVERIFY(expected.messages.empty());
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
