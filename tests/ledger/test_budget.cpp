// Setting and posting the total on a store of control texts: the amount in
// 编辑框1, ApplyBudget ("修改" and "确定") and PostCredit ("入账"), and what
// the total, the daily suggestion and the balance show afterwards. The
// buttons on the real window: tests/app/test_budget_in_window.cpp.
#include <QtTest>
#include <clocale>

#include "budget.h"
#include "control_text_store.h"

using BudgetOperation = void (*)(ControlTexts&);
// Registering the function-pointer type lets QTest::addColumn and QFETCH carry ApplyBudget or
// PostCredit as a data column.
Q_DECLARE_METATYPE(BudgetOperation)

class TestBudget : public QObject {
    Q_OBJECT
private slots:
    // With the C locale, number text is written and parsed with '.' as the decimal point, whatever
    // the environment's locale is.
    void initTestCase() { std::setlocale(LC_ALL, "C"); }

    void operations_data() {
        QTest::addColumn<BudgetOperation>("operation");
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
        // Each data row is named after its operation and its row, such as "apply 3000" or "post
        // credit".
        const auto addRow = [](BudgetOperation operation, const char* operationName,
                               const Row& row) {
            QTest::addRow("%s %s", operationName, row.name)
                << operation << row.presses << QByteArray(row.total) << QByteArray(row.amount)
                << QByteArray(row.spending) << QByteArray(row.newTotal) << QByteArray(row.daily)
                << QByteArray(row.balance);
        };
        // With ApplyBudget, the new total is the amount's text exactly as typed, so "3000元" stays
        // as it is. The daily figure is the amount divided by 30 (1000 gives 33.33333333333, shown
        // to 13 digits). The balance is the amount minus the spending, so 100 − 150 gives −50. An
        // empty amount leaves the total empty, the daily figure 0 and the balance −150.
        const Row budgets[] = {
            {"3000", 1, "", "3000", "", "3000", "100", "3000"},
            {"13 digits", 1, "", "1000", "", "1000", "33.33333333333", "1000"},
            {"empty amount", 1, "500", "", "150", "", "0", "-150"},
            {"text after the number", 1, "", "3000元", "", "3000元", "100", "3000"},
            {"spending above the total", 1, "", "100", "150", "100", "3.333333333333", "-50"},
            {"16 digits kept in the total", 1, "", "1234567890123456", "", "1234567890123456",
             "4.115226300412e+013", "1.234567890123e+015"},
        };
        for (const Row& row : budgets) addRow(ApplyBudget, "apply", row);
        // With PostCredit, the amount is added to the old total's number, and the result is
        // written as a number: "3000.50" + 0 becomes "3000.5". A total that is missing or not a
        // number counts as 0, so 200 is posted onto nothing.
        const Row credits[] = {
            {"credit", 1, "3000", "500", "", "3500", "116.6666666667", "3500"},
            {"credit twice", 2, "3000", "500", "", "4000", "133.3333333333", "4000"},
            {"credit with spending", 1, "3000", "500", "150", "3500", "116.6666666667", "3350"},
            {"no total yet", 1, "", "200", "", "200", "6.666666666667", "200"},
            {"total not a number", 1, "abc", "200", "", "200", "6.666666666667", "200"},
            {"total rounded to its text", 1, "3000.50", "0", "", "3000.5", "100.0166666667",
             "3000.5"},
            {"negative amount", 1, "3000", "-500", "", "2500", "83.33333333333", "2500"},
        };
        for (const Row& row : credits) addRow(PostCredit, "post", row);
    }
    void operations() {
        QFETCH(BudgetOperation, operation);
        QFETCH(int, presses);
        QFETCH(QByteArray, total);
        QFETCH(QByteArray, amount);
        QFETCH(QByteArray, spending);
        QFETCH(QByteArray, newTotal);
        QFETCH(QByteArray, daily);
        QFETCH(QByteArray, balance);
        ControlTextStore window;
        // Only the total, the amount and the spending are seeded. The daily box and the balance
        // are read back as the operation left them.
        window.texts = {{Control::透明标签1, total.toStdString()},
                        {Control::编辑框1, amount.toStdString()},
                        {Control::编辑框9, spending.toStdString()}};
        // The press count repeats the operation: "credit twice" adds 500 twice, taking 3000 to
        // 4000.
        for (int i = 0; i < presses; ++i) operation(window);
        const auto text = [&](Control control) {
            return QByteArray::fromStdString(window.ReadControlText(control));
        };
        QCOMPARE(text(Control::透明标签1), newTotal);
        QCOMPARE(text(Control::编辑框3), daily);
        QCOMPARE(text(Control::编辑框10), balance);
        // Neither operation may change the amount or the spending it read.
        QCOMPARE(text(Control::编辑框1), amount);
        QCOMPARE(text(Control::编辑框9), spending);
        // No row, not even one with an empty or non-numeric input, may raise a message box.
        QVERIFY(window.messages.empty());
    }
};

// The test needs no QApplication, because the store only holds texts and is not a real window.
QTEST_APPLESS_MAIN(TestBudget)
#include "test_budget.moc"
