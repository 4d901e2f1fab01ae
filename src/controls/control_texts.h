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

    // A modal box with one OK button; returns when the person has closed it.
    // The clock's ticks go on being delivered meanwhile. The style is the
    // platform's message-box style; the program always passes 0.
    virtual void ShowMessage(std::string_view text, int style = 0,
                             std::string_view caption = kDefaultMessageCaption) = 0;
};
