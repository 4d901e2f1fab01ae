#pragma once
// The operations' view of the main window: the three calls through which
// every operation reads a control's text, writes it, and tells the person.
// The window implements it with widgets; the ledger and its tests know
// nothing of widgets.
//
// Every text here is a byte text in GB18030 (a superset of code page 936).

#include <string>
#include <string_view>

#include "controls.h"

// The caption of a message box whose caller gives none.
inline constexpr std::string_view kDefaultMessageCaption = "信息：";

class ControlTexts {
public:
    virtual ~ControlTexts() = default;

    // An edit box gives its content as shown (line breaks as CR LF), a label
    // its caption.
    virtual std::string ReadControlText(Control control) const = 0;

    // Replaces the whole content or caption; passes through no input filter
    // and raises nothing the program handles.
    virtual void WriteControlText(Control control, std::string_view text) = 0;

    // A modal box with one OK button and no icon; returns when the person has
    // closed it. The clock's ticks go on being delivered meanwhile. The style
    // is a set of Windows message-box style bits; every caller passes 0
    // (MB_OK: one OK button, no icon), and the window here does not read it,
    // its one kind of box being the one that style 0 asks for.
    virtual void ShowMessage(std::string_view text, int style = 0,
                             std::string_view caption = kDefaultMessageCaption) = 0;
};
