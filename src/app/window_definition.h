#pragma once
// The main window's definition as data: its own settings and one row per
// control, in the order of the control list (the first row lies on top), and
// the rules every definition must keep, checked by the compiler for the
// program's own. The builder turns the rows into widgets; nothing here knows Qt.

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "control_texts.h"

enum class ControlKind { EditBox, Label, Button, GroupBox, TabControl, Timer, TransparentLabel };

// What an edit box admits when typed into (see input_modes.h).
enum class InputMode { None, AnyText, IntegerChars, DecimalChars, IntegerValue };

enum class TextColour { Black, Red, Blue };
enum class Alignment { Left, Right, Centre };
enum class EditFrame { None, Sunken, ThinSunken, Flat };

// The operation a control's one bound event (click or tick) runs.
enum class Operation { None, ApplyBudget, PostCredit, Tally, SaveRecord, RefreshClock };

// Pixels from the top-left corner of the parent: the window's client area, or
// the outer corner of a group box or of the tab control (tab row included).
struct Place {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One row of the control list. A row names only what differs from these
// defaults; the object name is the control's name (controlName()).
struct ControlDefinition {
    Control name;
    ControlKind kind;
    std::optional<Control> parent{};  // none: the window itself
    Place place{};                    // none for a timer
    const char* text = "";            // caption or initial content; a tab control's page
    TextColour colour = TextColour::Black;
    Alignment alignment = Alignment::Left;
    EditFrame frame = EditFrame::None;
    InputMode mode = InputMode::None;
    bool multiLine = false;  // with both scroll bars; Enter starts a line
    // What names the control for a screen reader: the label beside an edit
    // box, or the group box whose caption the transparent label ends.
    std::optional<Control> labelledBy{};
    int intervalMs = 0;  // timers only
    // The operation the control's one bound event (click or tick) runs.
    Operation onEvent = Operation::None;
};

struct WindowSettings {
    const char* title;
    int width;  // the whole window, frame included
    int height;
};

const WindowSettings& windowSettings();
std::span<const ControlDefinition> windowDefinition();
// The clock's period, as 时钟1's row gives it: the one figure that the
// fetch's time limit and every wait on a tick follow.
std::chrono::milliseconds clockPeriod();

// The rules a definition keeps, and the builder relies on. The program's own
// table is checked when it is compiled, so that a wrong row fails the build
// and the compiler's message shows the broken rule; a definition made at run
// time (a test's) is checked by the builder before it builds anything.

class WindowDefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws WindowDefinitionError "row <row + 1>: <what>". Not constexpr, so
// that reaching it while the compiler checks a table is an error there.
[[noreturn]] void definitionFault(std::size_t row, const char* what);

// The word that begins the names of a kind: Label -> u"标签".
constexpr std::u16string_view kindWord(ControlKind kind) {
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

// Whether a name is its kind's word and an ordinal of ASCII digits:
// (u"标签12", Label) -> true; (u"透明标签1", Label), (u"按钮1", Label),
// (u"标签", Label), (u"标签一", Label) -> false.
constexpr bool nameFitsKind(std::u16string_view name, ControlKind kind) {
    const std::u16string_view word = kindWord(kind);
    if (!name.starts_with(word) || name.size() == word.size()) return false;
    for (char16_t digit : name.substr(word.size()))
        if (digit < u'0' || digit > u'9') return false;
    return true;
}

constexpr bool isContainer(ControlKind kind) {
    return kind == ControlKind::GroupBox || kind == ControlKind::TabControl;
}

// Every control once, in the order of the control list, so each row is the
// row of its own name; names that fit their kinds; each parent a container
// that follows its child; a place for every control but the timer, which has
// an interval instead; an input mode for every edit box and only there;
// multi-line only for edit boxes; an edit box named only by a label, the
// transparent label only by the group box it lies in. Calls definitionFault
// for the first row that breaks a rule.
constexpr void checkDefinition(std::span<const ControlDefinition> definition) {
    if (definition.size() != kControlCount)
        definitionFault(definition.size(), "wrong number of controls");
    for (std::size_t i = 0; i < definition.size(); ++i) {
        const ControlDefinition& row = definition[i];
        if (static_cast<std::size_t>(row.name) != i) definitionFault(i, "control out of order");
        if (!nameFitsKind(controlName(row.name), row.kind))
            definitionFault(i, "name does not fit the kind");
        if (row.parent) {
            const auto parent = static_cast<std::size_t>(*row.parent);
            if (parent <= i || parent >= definition.size())
                definitionFault(i, "parent does not follow");
            if (!isContainer(definition[parent].kind)) definitionFault(i, "parent is no container");
        }
        const bool isTimer = row.kind == ControlKind::Timer;
        if (isTimer ? (row.intervalMs <= 0 || row.parent)
                    : (row.place.width <= 0 || row.place.height <= 0 || row.intervalMs != 0))
            definitionFault(i, "place or interval does not fit the kind");
        if ((row.kind == ControlKind::EditBox) != (row.mode != InputMode::None))
            definitionFault(i, "input mode does not fit the kind");
        if (row.multiLine && row.kind != ControlKind::EditBox)
            definitionFault(i, "only edit boxes are multi-line");
        if (row.labelledBy) {
            const auto by = static_cast<std::size_t>(*row.labelledBy);
            const std::optional<ControlKind> namer =
                by < definition.size() ? std::optional(definition[by].kind) : std::nullopt;
            const bool boxByLabel = row.kind == ControlKind::EditBox && namer == ControlKind::Label;
            const bool totalByCaption = row.kind == ControlKind::TransparentLabel &&
                                        namer == ControlKind::GroupBox &&
                                        row.parent == row.labelledBy;
            if (!boxByLabel && !totalByCaption)
                definitionFault(
                    i, "only a label names an edit box, only its group box a transparent label");
        }
    }
}
