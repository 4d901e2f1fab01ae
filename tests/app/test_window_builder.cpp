// The window definition is checked before anything is built: each kind of
// fault in a row stops the build.
#include <QWidget>
#include <QtTest>
#include <functional>
#include <vector>

#include "row_name.h"
#include "window_builder.h"

using Edit = std::function<void(std::vector<ControlDefinition>&)>;
// Declaring the edit type as a metatype lets a QTest data column carry a std::function, so each
// faulty row holds the change it makes to a copy of the definition.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(ControlKind)

namespace {

// Finds a control's row by casting the control to an index, so it relies on the row for each
// control sitting at that control's position, as in the unedited definition.
ControlDefinition& rowOf(std::vector<ControlDefinition>& rows, Control control) {
    return rows[static_cast<std::size_t>(control)];
}

}  // namespace

class TestWindowBuilder : public QObject {
    Q_OBJECT
private slots:
    // Every row must yield an object, looked up by its name's index in the returned objects,
    // carrying the object name objectNameOf gives that row.
    void theWindowDefinitionBuilds() {
        QWidget window;
        const ControlObjects objects = buildControls(&window, windowDefinition());
        for (const ControlDefinition& row : windowDefinition()) {
            QObject* built = objects[static_cast<std::size_t>(row.name)];
            QVERIFY(built);
            QCOMPARE(built->objectName(), objectNameOf(row.name));
        }
    }

    // A screen reader names the box a person is in after the label beside it.
    void accessibleNames_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        newRow("amount") << u"编辑框1"_qs << u"本月总金额入账为"_qs;
        newRow("notebook") << u"编辑框2"_qs << u"记事本"_qs;
        newRow("daily suggestion") << u"编辑框3"_qs << u"建议消费"_qs;
        newRow("meals") << u"编辑框4"_qs << u"吃饭"_qs;
        newRow("shopping") << u"编辑框5"_qs << u"逛街"_qs;
        newRow("treating") << u"编辑框6"_qs << u"请客"_qs;
        newRow("movies") << u"编辑框7"_qs << u"看电影"_qs;
        newRow("clothing") << u"编辑框8"_qs << u"服装"_qs;
        newRow("spending") << u"编辑框9"_qs << u"消费"_qs;
        newRow("balance") << u"编辑框10"_qs << u"当前余额"_qs;
    }
    // The controls are built into a bare QWidget and the box is found by object name, so the
    // accessible name comes from the builder alone.
    void accessibleNames() {
        QFETCH(QString, box);
        QFETCH(QString, name);
        QWidget window;
        buildControls(&window, windowDefinition());
        auto* widget = window.findChild<QWidget*>(box);
        QVERIFY(widget);
        QCOMPARE(widget->accessibleName(), name);
    }

    // The rows take their names from one list; each must be its kind's word
    // and an ordinal.
    void nameFitsKind_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ControlKind>("kind");
        QTest::addColumn<bool>("fits");
        newRow("label") << u"标签12"_qs << ControlKind::Label << true;
        newRow("transparent label") << u"透明标签1"_qs << ControlKind::TransparentLabel << true;
        newRow("name of another kind") << u"按钮1"_qs << ControlKind::Label << false;
        // 透明标签1 ends in the label word and an ordinal, so only a check of the whole kind word
        // before the ordinal turns it away.
        newRow("longer kind word") << u"透明标签1"_qs << ControlKind::Label << false;
        newRow("name without ordinal") << u"标签"_qs << ControlKind::Label << false;
        // The ordinal must be written in digits; 一 is a numeral but still fails.
        newRow("ordinal not a number") << u"标签一"_qs << ControlKind::Label << false;
    }
    void nameFitsKind() {
        QFETCH(QString, name);
        QFETCH(ControlKind, kind);
        QFETCH(bool, fits);
        // The leading :: calls the free function rather than this slot, which has the same name.
        QCOMPARE(::nameFitsKind(name, kind), fits);
    }

    void faultyRows_data() {
        QTest::addColumn<Edit>("edit");
        // Every row stays present but two trade places, so the build must check the order of the
        // rows and not only which rows there are.
        newRow("rows swapped") << Edit([](auto& rows) { std::swap(rows[0], rows[1]); });
        // Dropping the last row leaves one control with no definition.
        newRow("row missing") << Edit([](auto& rows) { rows.pop_back(); });
        newRow("label as parent") << Edit(
            [](auto& rows) { rowOf(rows, Control::按钮2).parent = Control::标签1; });
        newRow("parent before its child") << Edit([](auto& rows) {
            rowOf(rows, Control::标签1).parent = Control::选择夹1;
            rowOf(rows, Control::分组框1).parent = Control::分组框2;
        });
        newRow("name of another kind")
            << Edit([](auto& rows) { rowOf(rows, Control::标签14).kind = ControlKind::Button; });
        newRow("edit box without input mode")
            << Edit([](auto& rows) { rowOf(rows, Control::编辑框1).mode = InputMode::None; });
        newRow("label with input mode")
            << Edit([](auto& rows) { rowOf(rows, Control::标签1).mode = InputMode::AnyText; });
        // A zero width is enough to count as an empty place; the height is left as it was.
        newRow("empty place") << Edit(
            [](auto& rows) { rowOf(rows, Control::按钮6).place.width = 0; });
        newRow("timer without interval")
            << Edit([](auto& rows) { rowOf(rows, Control::时钟1).intervalMs = 0; });
        newRow("multi-line label")
            << Edit([](auto& rows) { rowOf(rows, Control::标签2).multiLine = true; });
        newRow("edit box named by a button")
            << Edit([](auto& rows) { rowOf(rows, Control::编辑框1).labelledBy = Control::按钮1; });
        newRow("total named by another group box") << Edit(
            [](auto& rows) { rowOf(rows, Control::透明标签1).labelledBy = Control::分组框2; });
        newRow("label named by a label")
            << Edit([](auto& rows) { rowOf(rows, Control::标签1).labelledBy = Control::标签2; });
    }
    // The definition is copied into a vector so the edit changes only this test's rows.
    void faultyRows() {
        QFETCH(Edit, edit);
        std::vector<ControlDefinition> rows(windowDefinition().begin(), windowDefinition().end());
        edit(rows);
        QWidget window;
        QVERIFY_THROWS_EXCEPTION(WindowDefinitionError, buildControls(&window, rows));
        // No child widget survives the throw, so the build checks every row before creating any
        // control.
        QVERIFY(window.children().isEmpty());
    }
};

// QTEST_MAIN creates the application object that the QWidget windows above need.
QTEST_MAIN(TestWindowBuilder)
#include "test_window_builder.moc"
