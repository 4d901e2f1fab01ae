// The window definition is checked before anything is built: each kind of
// fault in a row stops the build.
#include <QWidget>
#include <QtTest>
#include <functional>
#include <vector>

#include "window_builder.h"

using Edit = std::function<void(std::vector<ControlDefinition>&)>;
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(ControlKind)

namespace {

ControlDefinition& rowOf(std::vector<ControlDefinition>& rows, Control control) {
    return rows[static_cast<std::size_t>(control)];
}

}  // namespace

class TestWindowBuilder : public QObject {
    Q_OBJECT
private slots:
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
        QTest::newRow("amount") << u"编辑框1"_qs << u"本月总金额入账为"_qs;
        QTest::newRow("notebook") << u"编辑框2"_qs << u"记事本"_qs;
        QTest::newRow("daily suggestion") << u"编辑框3"_qs << u"建议消费"_qs;
        QTest::newRow("meals") << u"编辑框4"_qs << u"吃饭"_qs;
        QTest::newRow("shopping") << u"编辑框5"_qs << u"逛街"_qs;
        QTest::newRow("treating") << u"编辑框6"_qs << u"请客"_qs;
        QTest::newRow("movies") << u"编辑框7"_qs << u"看电影"_qs;
        QTest::newRow("clothing") << u"编辑框8"_qs << u"服装"_qs;
        QTest::newRow("spending") << u"编辑框9"_qs << u"消费"_qs;
        QTest::newRow("balance") << u"编辑框10"_qs << u"当前余额"_qs;
    }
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
        QTest::newRow("label") << u"标签12"_qs << ControlKind::Label << true;
        QTest::newRow("transparent label")
            << u"透明标签1"_qs << ControlKind::TransparentLabel << true;
        QTest::newRow("name of another kind") << u"按钮1"_qs << ControlKind::Label << false;
        QTest::newRow("longer kind word") << u"透明标签1"_qs << ControlKind::Label << false;
        QTest::newRow("name without ordinal") << u"标签"_qs << ControlKind::Label << false;
        QTest::newRow("ordinal not a number") << u"标签一"_qs << ControlKind::Label << false;
    }
    void nameFitsKind() {
        QFETCH(QString, name);
        QFETCH(ControlKind, kind);
        QFETCH(bool, fits);
        QCOMPARE(::nameFitsKind(name, kind), fits);
    }

    void faultyRows_data() {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("rows swapped") << Edit([](auto& rows) { std::swap(rows[0], rows[1]); });
        QTest::newRow("row missing") << Edit([](auto& rows) { rows.pop_back(); });
        QTest::newRow("label as parent")
            << Edit([](auto& rows) { rowOf(rows, Control::按钮2).parent = Control::标签1; });
        QTest::newRow("parent before its child") << Edit([](auto& rows) {
            rowOf(rows, Control::标签1).parent = Control::选择夹1;
            rowOf(rows, Control::分组框1).parent = Control::分组框2;
        });
        QTest::newRow("name of another kind")
            << Edit([](auto& rows) { rowOf(rows, Control::标签14).kind = ControlKind::Button; });
        QTest::newRow("edit box without input mode")
            << Edit([](auto& rows) { rowOf(rows, Control::编辑框1).mode = InputMode::None; });
        QTest::newRow("label with input mode")
            << Edit([](auto& rows) { rowOf(rows, Control::标签1).mode = InputMode::AnyText; });
        QTest::newRow("empty place")
            << Edit([](auto& rows) { rowOf(rows, Control::按钮6).place.width = 0; });
        QTest::newRow("timer without interval")
            << Edit([](auto& rows) { rowOf(rows, Control::时钟1).intervalMs = 0; });
        QTest::newRow("multi-line label")
            << Edit([](auto& rows) { rowOf(rows, Control::标签2).multiLine = true; });
        QTest::newRow("edit box named by a button")
            << Edit([](auto& rows) { rowOf(rows, Control::编辑框1).labelledBy = Control::按钮1; });
        QTest::newRow("total named by another group box") << Edit(
            [](auto& rows) { rowOf(rows, Control::透明标签1).labelledBy = Control::分组框2; });
        QTest::newRow("label named by a label")
            << Edit([](auto& rows) { rowOf(rows, Control::标签1).labelledBy = Control::标签2; });
    }
    void faultyRows() {
        QFETCH(Edit, edit);
        std::vector<ControlDefinition> rows(windowDefinition().begin(), windowDefinition().end());
        edit(rows);
        QWidget window;
        QVERIFY_THROWS_EXCEPTION(WindowDefinitionError, buildControls(&window, rows));
        QVERIFY(window.children().isEmpty());
    }
};

QTEST_MAIN(TestWindowBuilder)
#include "test_window_builder.moc"
