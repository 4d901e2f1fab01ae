#pragma once
// The main window 主窗口: builds its controls from the window definition,
// wires their events to the ledger and clock operations, and gives the ledger
// its control texts and message boxes. It keeps no values of its own: every
// value lives in a control text.

#include <QWidget>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "application_icon.h"
#include "clock_refresh.h"
#include "control_texts.h"
#include "window_builder.h"
#include "window_definition.h"
#include "window_frame.h"

class InputFilter;

class 主窗口 : public QWidget, public ControlTexts {
public:
    // Builds the window and every control hidden, and starts 时钟1. The clock
    // asks timePageHost ("host" or "host:port"), by default the host fixed at
    // build time. Throws WindowDefinitionError when the definition is faulty.
    explicit 主窗口(std::string dataDirectory,
                    std::optional<std::string> timePageHost = std::nullopt,
                    std::span<const ControlDefinition> definition = windowDefinition());
    ~主窗口() override;

    // The created event (RefreshClock, then LoadTotal), then shows the window
    // centred and active with the focus in the first control of the Tab order,
    // carrying the application's icon (set here unless the application has one).
    void start();

    std::string ReadControlText(Control control) const override;
    void WriteControlText(Control control, std::string_view text) override;
    void ShowMessage(std::string_view text, int style, std::string_view caption) override;

protected:
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const ControlDefinition& row(Control control) const;
    QObject* object(Control control) const;
    void wireEvents();
    void runOperation(Operation operation);
    void applyIntegerValue(Control control);
    void fitFrame(QMargins frame);

    std::string m_dataDirectory;
    std::span<const ControlDefinition> m_definition;
    ControlObjects m_controls{};
    std::vector<InputFilter*> m_inputFilters;
    std::unique_ptr<ClockRefresh> m_clock;
    // Ticks before the window is shown wait, and at most one of them runs.
    bool m_shown = false;
    bool m_tickWaiting = false;
    // The frame is fitted once: before showing where it is known then,
    // else at the first placement that shows it. A frame that comes and goes
    // later (full screen refused, say) leaves the window as it is.
    bool m_frameFitted = false;
    // The window's own title bar, where no desktop draws one.
    QWidget* m_titleBar = nullptr;
};

// The one font of the window and its message boxes; no control has its own.
// Its size is in pixels before the desktop's scaling (QT_SCALE_FACTOR, the X
// resources' Xft.dpi), which enlarges it with the window.
inline constexpr int kInterfaceFontPixels = 11;
QFont interfaceFont();
