#include "accessible_roles.h"

#include <QAccessibleWidget>

#include "group_frame.h"
#include "transparent_label.h"

namespace {

// Neither class has a meta-object of its own, so both ask as "QWidget".
QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (className != u"QWidget"_qs || !object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (dynamic_cast<GroupFrame*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (dynamic_cast<TransparentLabel*>(widget))
        return new QAccessibleWidget(widget, QAccessible::StaticText);
    return nullptr;
}

}  // namespace

void giveAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}
