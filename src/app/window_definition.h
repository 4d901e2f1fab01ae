#pragma once
// The main window's definition as data: its own settings and one row per
// control, in the order of the control list (the first row lies on top).
// The builder turns the rows into widgets; nothing here knows Qt.

#include <chrono>
#include <optional>
#include <span>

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
