#include "window_builder.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <string>

#include "accessible_roles.h"
#include "caption_label.h"
#include "framed_line_edit.h"
#include "group_frame.h"
#include "qt_text.h"
#include "transparent_label.h"

namespace {

QStringView kindWord(ControlKind kind) {
    switch (kind) {
        case ControlKind::EditBox:
            return u"编辑框";
        case ControlKind::Label:
            return u"标签";
        case ControlKind::Button:
            return u"按钮";
        case ControlKind::GroupBox:
            return u"分组框";
        case ControlKind::TabControl:
            return u"选择夹";
        case ControlKind::Timer:
            return u"时钟";
        case ControlKind::TransparentLabel:
            return u"透明标签";
    }
    return {};
}

bool isContainer(ControlKind kind) {
    return kind == ControlKind::GroupBox || kind == ControlKind::TabControl;
}

[[noreturn]] void fault(std::size_t row, const char* what) {
    throw WindowDefinitionError("row " + std::to_string(row + 1) + ": " + what);
}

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
    const QStringView word = kindWord(kind);
    if (!name.startsWith(word) || name.size() == word.size()) return false;
    for (QChar digit : name.mid(word.size()))
        if (!digit.isDigit()) return false;
    return true;
}

void checkDefinition(std::span<const ControlDefinition> definition) {
    if (definition.size() != kControlCount) fault(definition.size(), "wrong number of controls");
    for (std::size_t i = 0; i < definition.size(); ++i) {
        const ControlDefinition& row = definition[i];
        if (static_cast<std::size_t>(row.name) != i) fault(i, "control out of order");
        if (!nameFitsKind(controlName(row.name), row.kind)) fault(i, "name does not fit the kind");
        if (row.parent) {
            const auto parent = static_cast<std::size_t>(*row.parent);
            if (parent <= i || parent >= definition.size()) fault(i, "parent does not follow");
            if (!isContainer(definition[parent].kind)) fault(i, "parent is no container");
        }
        const bool isTimer = row.kind == ControlKind::Timer;
        if (isTimer ? (row.intervalMs <= 0 || row.parent)
                    : (row.place.width <= 0 || row.place.height <= 0 || row.intervalMs != 0))
            fault(i, "place or interval does not fit the kind");
        if ((row.kind == ControlKind::EditBox) != (row.mode != InputMode::None))
            fault(i, "input mode does not fit the kind");
        if (row.multiLine && row.kind != ControlKind::EditBox)
            fault(i, "only edit boxes are multi-line");
        if (row.labelledBy) {
            const auto by = static_cast<std::size_t>(*row.labelledBy);
            const std::optional<ControlKind> namer =
                by < definition.size() ? std::optional(definition[by].kind) : std::nullopt;
            const bool boxByLabel = row.kind == ControlKind::EditBox && namer == ControlKind::Label;
            const bool totalByCaption = row.kind == ControlKind::TransparentLabel &&
                                        namer == ControlKind::GroupBox &&
                                        row.parent == row.labelledBy;
            if (!boxByLabel && !totalByCaption)
                fault(i, "only a label names an edit box, only its group box a transparent label");
        }
    }
}

ControlObjects buildControls(QWidget* window, std::span<const ControlDefinition> definition) {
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
