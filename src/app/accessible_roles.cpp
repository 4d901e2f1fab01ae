/*
 * Replaces the accessible interfaces Qt would give the application object, tab bars, GroupFrame,
 * TransparentLabel and plain top-level widgets, through one factory that Qt asks by class name.
 * For anything else the factory returns null, and Qt falls back to its own interfaces. A
 * TabBarAccessible creates one TabAccessible per tab index the first time it is asked, registers
 * it with QAccessible and keeps its id in m_tabs. It deletes all of those interfaces when it is
 * destroyed. Each TabAccessible reads its name, place and state live from the bar through a
 * QPointer. giveAccessibleRoles must run before widgets are queried.
 */
#include "accessible_roles.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>
#include <map>

#include "group_frame.h"
#include "transparent_label.h"

namespace {

// Qt's own names the application by its executable and describes it by the
// executable's path.
class ApplicationAccessible : public QAccessibleApplication {
public:
    // Only Name and Description are replaced; every other text still comes from
    // QAccessibleApplication.
    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return kApplicationName.toString();
            case QAccessible::Description:
                return {};
            default:
                return QAccessibleApplication::text(t);
        }
    }
};

// One tab of a tab bar. Qt's own says it has the focus whenever it is the
// current tab, also while the focus is in another control.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The index is not checked here; isValid checks it again on each call, because tabs can be
    // removed after the interface exists.
    TabAccessible(QTabBar* bar, int index) : m_bar(bar), m_index(index) {}

    // Becomes invalid once the bar is destroyed (the QPointer clears to null) or the bar's tab
    // count drops to this index or below.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    // A tab has no QObject of its own, so Qt cannot cache it by object; the bar registers it and
    // keeps its id instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return isValid() ? parent()->window() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_bar);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        switch (t) {
            case QAccessible::Name: {
                // "&&" shows one "&"; a single "&" marks the mnemonic.
                QString name = m_bar->tabText(m_index);
                // The \x1 placeholder keeps escaped ampersands from being removed along with the
                // mnemonic marker: "Save && &Quit" becomes "Save \x1 &Quit", then "Save \x1 Quit",
                // then "Save & Quit".
                return name.replace(u"&&"_qs, u"\x1"_qs).remove(u'&').replace(u'\x1', u'&');
            }
            case QAccessible::Description:
                return m_bar->tabToolTip(m_index);
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect tab = m_bar->tabRect(m_index);
        // tabRect is in the bar's coordinates, while accessible rectangles are in global screen
        // coordinates.
        return {m_bar->mapToGlobal(tab.topLeft()), tab.size()};
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Starting from the bar's state makes a disabled or hidden bar mark each of its tabs
        // disabled or invisible; the tab's own flags are only added on top.
        state = parent()->state();
        const bool current = m_index == m_bar->currentIndex();
        // For example, with tab 2 current and the focus in an edit box, tab 2 is selected but not
        // focused.
        state.focused = current && m_bar->hasFocus();
        state.selectable = true;
        state.selected = current;
        state.disabled = state.disabled || !m_bar->isTabEnabled(m_index);
        state.invisible = state.invisible || !m_bar->isTabVisible(m_index);
        return state;
    }
    // Only the action interface is offered; a cast to any other interface type returns null.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // Selects the tab as a click would; a stale interface or any other action name does
        // nothing.
        if (isValid() && name == pressAction()) m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};

// A tab bar offers its tabs, and its scroll arrows only while they show: Qt's
// own offers both arrows always, also hidden and 0 x 0, as focusable buttons.
class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TabBarAccessible() override {
        // Registered tab interfaces stay in QAccessible's registry until deleted, so they would
        // otherwise outlive the bar.
        for (const auto& [index, id] : m_tabs) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override {
        // Tabs come first, then the arrows that are shown: 5 tabs with both arrows visible give 7
        // children, with the arrows at 5 and 6.
        return bar()->count() + static_cast<int>(shownArrows().size());
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0) return nullptr;
        if (index < bar()->count()) {
            // The interface is created once and cached by index, so repeated calls return the same
            // pointer; indexOfChild relies on this when it compares pointers. After tabs move, the
            // cached interface describes whichever tab now sits at that index.
            auto found = m_tabs.find(index);
            if (found == m_tabs.end()) {
                auto* tab = new TabAccessible(bar(), index);
                // registerAccessibleInterface takes the interface and returns its id. m_tabs is
                // mutable because child() is const.
                found = m_tabs.emplace(index, QAccessible::registerAccessibleInterface(tab)).first;
            }
            return QAccessible::accessibleInterface(found->second);
        }
        const QList<QToolButton*> arrows = shownArrows();
        // Indices past the tabs count into the shown arrows; anything beyond them gets null.
        index -= bar()->count();
        return index < arrows.size() ? QAccessible::queryAccessibleInterface(arrows[index])
                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // A linear scan; calling child(i) may create and register tab interfaces along the way.
        for (int i = 0, count = childCount(); i < count; ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
    // Named by the current tab, as Qt's own is.
    QString text(QAccessible::Text t) const override {
        // When the bar has no tab, currentIndex is -1, child returns null and the name is empty.
        if (t == QAccessible::Name && bar()->accessibleName().isEmpty()) {
            QAccessibleInterface* current = child(bar()->currentIndex());
            return current ? current->text(t) : QString();
        }
        return QAccessibleWidget::text(t);
    }

private:
    // widget() is the bar passed to the constructor, so the cast holds.
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
    QList<QToolButton*> shownArrows() const {
        // Any visible direct QToolButton child is listed, not only the scroll arrows.
        QList<QToolButton*> arrows = bar()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
        arrows.removeIf([](QToolButton* arrow) { return !arrow->isVisible(); });
        return arrows;
    }

    // Maps a tab index to the id of its registered interface.
    mutable std::map<int, QAccessible::Id> m_tabs;
};

// A class without a meta-object of its own asks as its nearest Qt class:
// GroupFrame, TransparentLabel and the main window as "QWidget".
QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    // Checked before the class name, so a null object never gets an interface.
    if (!object) return nullptr;
    // Only qApp itself is matched; any other object asking as "QApplication" keeps Qt's interface.
    if (className == u"QApplication"_qs)
        return object == qApp ? new ApplicationAccessible : nullptr;
    if (!object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == u"QTabBar"_qs) return new TabBarAccessible(static_cast<QTabBar*>(widget));
    // GroupFrame is tested before TransparentLabel, and both before the window test, so a
    // top-level GroupFrame becomes a grouping.
    if (className != u"QWidget"_qs) return nullptr;
    if (dynamic_cast<GroupFrame*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (dynamic_cast<TransparentLabel*>(widget))
        return new QAccessibleWidget(widget, QAccessible::StaticText);
    // Named by its title; Qt makes a plain top-level widget a client area.
    if (widget->isWindow()) return new QAccessibleWidget(widget, QAccessible::Window);
    // Null lets Qt's own factories answer for this plain widget.
    return nullptr;
}

}  // namespace

void giveAccessibleRoles() {
    // The static initialiser runs once, so installFactory is called only on the first call.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}
