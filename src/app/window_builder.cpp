#include "window_builder.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include "accessible_roles.h"
#include "caption_label.h"
#include "framed_line_edit.h"
#include "group_frame.h"
#include "qt_text.h"
#include "transparent_label.h"

namespace {

QColor colourOf(TextColour colour) {
    switch (colour) {
        case TextColour::Red:
            return QColor(255, 0, 0);
        case TextColour::Blue:
            return QColor(0, 96, 192);
        case TextColour::Black:
            break;
    }
    return QColor(0, 0, 0);
}

Qt::Alignment alignmentOf(Alignment alignment) {
    switch (alignment) {
        case Alignment::Right:
            return Qt::AlignRight;
        case Alignment::Centre:
            return Qt::AlignHCenter;
        case Alignment::Left:
            break;
    }
    return Qt::AlignLeft;
}

QWidget* makeEditBox(const ControlDefinition& row, QWidget* parent) {
    if (row.multiLine) {
        auto* box = new QTextEdit(parent);
        box->setAcceptRichText(false);
        box->setTabChangesFocus(true);
        box->setLineWrapMode(QTextEdit::NoWrap);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setEditFrame(box, row.frame);
        // The document's default option centres every paragraph, also those
        // that a later write or the Enter key makes.
        QTextOption option = box->document()->defaultTextOption();
        option.setAlignment(alignmentOf(row.alignment));
        box->document()->setDefaultTextOption(option);
        box->setPlainText(qtLines(row.text));
        return box;
    }
    auto* box = new FramedLineEdit(row.frame, parent);
    box->setAlignment(alignmentOf(row.alignment) | Qt::AlignVCenter);
    box->setText(qtText(row.text));
    return box;
}

QWidget* makeWidget(const ControlDefinition& row, QWidget* parent) {
    switch (row.kind) {
        case ControlKind::EditBox:
            return makeEditBox(row, parent);
        case ControlKind::Label: {
            auto* label = new CaptionLabel(parent);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setAutoFillBackground(true);
            label->setText(qtText(row.text));
            return label;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(qtText(row.text), parent);
            button->setAutoDefault(false);
            button->setDefault(false);
            return button;
        }
        case ControlKind::GroupBox:
            return new GroupFrame(qtText(row.text), alignmentOf(row.alignment), parent);
        case ControlKind::TabControl: {
            auto* tabs = new QTabWidget(parent);
            tabs->addTab(new QWidget, qtText(row.text));
            tabs->setFocusPolicy(Qt::NoFocus);
            tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
            return tabs;
        }
        case ControlKind::TransparentLabel: {
            auto* label = new TransparentLabel(parent);
            label->setText(qtText(row.text));
            return label;
        }
        case ControlKind::Timer:
            break;
    }
    return nullptr;
}

// A caption without its arrows, colon and blanks: "↓当前余额↓" -> "当前余额",
// "本月总金额入账为：" -> "本月总金额入账为".
QString accessibleNameOf(QString caption) {
    return caption.remove(u'↓').remove(u'：').trimmed();
}

// Qt 6.4 changes the name without a word to assistive technology, which
// would then go on reading the old total.
void renameForScreenReaders(QWidget* widget, const QString& name) {
    if (widget->accessibleName() == name) return;
    widget->setAccessibleName(name);
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

QString objectNameOf(Control control) {
    return QStringView(controlName(control)).toString();
}

bool nameFitsKind(QStringView name, ControlKind kind) {
    return nameFitsKind(std::u16string_view(name.utf16(), name.size()), kind);
}

ControlObjects buildControls(QWidget* window, std::span<const ControlDefinition> definition) {
    // The program's own definition was checked when it was compiled.
    const std::span<const ControlDefinition> compiled = windowDefinition();
    if (definition.data() != compiled.data() || definition.size() != compiled.size())
        checkDefinition(definition);
    ControlObjects objects{};
    // A parent follows its children in the list, and Qt stacks a later
    // sibling above an earlier one: building from the end does both. The
    // tab control's one page is the tab control itself, so its children are
    // placed from its outer corner, tab row included, above the page.
    for (auto row = definition.rbegin(); row != definition.rend(); ++row) {
        const auto index = static_cast<std::size_t>(row->name);
        if (row->kind == ControlKind::Timer) {
            auto* timer = new QTimer(window);
            timer->setObjectName(objectNameOf(row->name));
            timer->setInterval(row->intervalMs);
            timer->start();
            objects[index] = timer;
            continue;
        }
        QWidget* parent =
            row->parent ? static_cast<QWidget*>(objects[static_cast<std::size_t>(*row->parent)])
                        : window;
        QWidget* widget = makeWidget(*row, parent);
        widget->setObjectName(objectNameOf(row->name));
        widget->setGeometry(row->place.x, row->place.y, row->place.width, row->place.height);
        // Set on every widget, so a red group box caption does not pass on to
        // the children that have no colour of their own.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, colourOf(row->colour));
        widget->setPalette(palette);
        objects[index] = widget;
    }
    giveAccessibleRoles();
    for (const ControlDefinition& row : definition) {
        if (!row.labelledBy) continue;
        QObject* named = objects[static_cast<std::size_t>(row.name)];
        QObject* namer = objects[static_cast<std::size_t>(*row.labelledBy)];
        if (auto* total = dynamic_cast<TransparentLabel*>(named)) {
            // The total shows on the frame line after the caption, so both
            // read as one: "总金额：3000".
            auto* group = static_cast<GroupFrame*>(namer);
            total->onTextChanged(
                [total, group, caption = group->title().trimmed()](const QString& text) {
                    renameForScreenReaders(total, caption + text);
                    renameForScreenReaders(group, caption + text);
                });
            continue;
        }
        auto* box = static_cast<QWidget*>(named);
        auto* label = static_cast<QLabel*>(namer);
        label->setBuddy(box);
        box->setAccessibleName(accessibleNameOf(label->text()));
    }
    return objects;
}
