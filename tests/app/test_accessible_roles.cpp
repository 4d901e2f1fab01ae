// What assistive technology is told about the program, the window and its tab
// bar: the application's Chinese name, the window as a frame named by its
// title, a tab that has the focus only while its bar has it, and no hidden
// scroll arrow offered among the tabs.
#include <QAccessible>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "accessible_roles.h"
#include "row_name.h"
#include "window_fixture.h"

namespace {

// A window with a tab bar of tabCount tabs, tabWidth pixels wide, and a box
// beside it that can take the focus.
struct TabWindow {
    QWidget window;
    QTabBar* bar = new QTabBar(&window);
    QLineEdit* box = new QLineEdit(&window);

    TabWindow(int tabCount, int tabWidth) {
        for (int i = 0; i < tabCount; ++i) bar->addTab(u"消费%1"_qs.arg(i));
        bar->setUsesScrollButtons(true);
        bar->setGeometry(0, 0, tabWidth, 30);
        box->setGeometry(0, 40, 100, 24);
        window.resize(400, 100);
    }
    QAccessibleInterface* barInterface() { return QAccessible::queryAccessibleInterface(bar); }
};

}  // namespace

class TestAccessibleRoles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { giveAccessibleRoles(); }

    void applicationIsNamedInChinese() {
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(application);
        QCOMPARE(application->role(), QAccessible::Application);
        QCOMPARE(application->text(QAccessible::Name), u"岚禾记账器"_qs);
        QCOMPARE(application->text(QAccessible::Description), QString());
    }

    void windowIsAFrameNamedByItsTitle() {
        WindowFixture fixture;
        QVERIFY(fixture.start());
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture.window());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), u"岚禾|记账器   v1.0"_qs);
        // The window's one tab: 编辑框1 has the focus, and the hidden scroll
        // arrows are not among the tab bar's children.
        auto* bar = fixture.window().findChild<QTabBar*>();
        QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(tabs->childCount(), 1);
        QCOMPARE(tabs->child(0)->text(QAccessible::Name), u"消费"_qs);
        QCOMPARE(tabs->text(QAccessible::Name), u"消费"_qs);
        QVERIFY(!tabs->child(0)->state().focused);
        QVERIFY(tabs->child(0)->state().selected);
    }

    void tabIsFocusedOnlyWithTheFocus_data() {
        QTest::addColumn<bool>("focusInBar");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("focused");
        newRow("bar focused, current tab") << true << 0 << true;
        newRow("bar focused, other tab") << true << 1 << false;
        newRow("box focused, current tab") << false << 0 << false;
    }
    void tabIsFocusedOnlyWithTheFocus() {
        QFETCH(bool, focusInBar);
        QFETCH(int, index);
        QFETCH(bool, focused);
        TabWindow tabs(2, 300);
        tabs.bar->setFocusPolicy(Qt::StrongFocus);
        tabs.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&tabs.window));
        QWidget* target = focusInBar ? static_cast<QWidget*>(tabs.bar) : tabs.box;
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        const QAccessible::State state = tabs.barInterface()->child(index)->state();
        QCOMPARE(bool(state.focused), focused);
        QVERIFY(state.focusable);
        QCOMPARE(bool(state.selected), index == 0);
    }

    // Each child offered is shown and has a size; a scroll arrow is offered
    // only while the tabs do not fit.
    void scrollArrowsOnlyWhileShown_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("arrows");
        newRow("tabs fit") << 300 << 0;
        newRow("tabs scroll") << 60 << 2;
    }
    void scrollArrowsOnlyWhileShown() {
        QFETCH(int, width);
        QFETCH(int, arrows);
        TabWindow tabs(4, width);
        tabs.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs.window));
        QAccessibleInterface* bar = tabs.barInterface();
        QCOMPARE(bar->childCount(), 4 + arrows);
        for (int i = 0; i < bar->childCount(); ++i) {
            QAccessibleInterface* child = bar->child(i);
            QCOMPARE(child->role(), i < 4 ? QAccessible::PageTab : QAccessible::Button);
            QCOMPARE(bar->indexOfChild(child), i);
            QCOMPARE(child->parent(), bar);
            QVERIFY(!child->state().invisible);
            QVERIFY(!child->rect().isEmpty());
        }
        QCOMPARE(bar->child(4 + arrows), nullptr);
    }

    // Pressing a tab makes it current, as a screen reader's activation does.
    void pressSelectsTheTab() {
        TabWindow tabs(2, 300);
        QAccessibleActionInterface* second = tabs.barInterface()->child(1)->actionInterface();
        QVERIFY(second);
        second->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(tabs.bar->currentIndex(), 1);
    }
};

QTEST_MAIN(TestAccessibleRoles)
#include "test_accessible_roles.moc"
