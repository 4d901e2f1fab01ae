#pragma once
// Runs the program's one window: builds 主窗口 on the data directory,
// starts it and runs the event loop. Needs a QApplication, whose own start
// (the display, the platform plugin) StartFailureGuard watches.

#include <QtGlobal>
#include <optional>
#include <span>
#include <string>

#include "window_definition.h"

// What every run shares, set once the QApplication exists; main() and the
// tests that run the program's operations call it alike: SIGXFSZ and SIGPIPE
// ignored (a write past a file size limit or into a closed pipe fails
// instead of ending the process), the C number locale, what screen readers
// are told, the desktop file name, the light look whatever
// the desktop's theme, the interface font, and Qt's own texts (standard
// buttons, the edit boxes' menus) in Chinese whatever the locale, as the
// interface is Chinese throughout. Without Qt's translations installed those
// texts stay English.
void setUpApplication();

// Exit code 0 after the window has been closed; -1 after the load-failure
// box when the window could not be built. The time page host is 主窗口's.
int runMainWindow(const std::string& dataDirectory,
                  std::optional<std::string> timePageHost = std::nullopt,
                  std::span<const ControlDefinition> definition = windowDefinition());

// While one exists, a fatal message from Qt (no display, a display that
// cannot be reached, a platform plugin that cannot load) ends the process
// with exit code -1 after writing the load-failure text, Qt's messages so far
// and the fatal one to standard error, instead of aborting with a core dump.
// Qt's other messages wait meanwhile, so the failure text comes first; they
// go to the handler before it when the guard ends. One guard at a time.
class StartFailureGuard {
public:
    StartFailureGuard();
    ~StartFailureGuard();
    StartFailureGuard(const StartFailureGuard&) = delete;
    StartFailureGuard& operator=(const StartFailureGuard&) = delete;

private:
    QtMessageHandler m_previous = nullptr;
};
