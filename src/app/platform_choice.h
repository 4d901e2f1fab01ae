#pragma once
// Which of Qt's platform plugins the program runs on, decided from the
// session's environment before the QApplication exists. In a Wayland session
// that also offers X11 (XWayland), X11 wins: there the desktop draws the
// title bar in its own look with only a close button and places the window,
// where on Wayland itself Qt draws its own title bar. Loading the plugin is
// Qt's.

#include <optional>
#include <string>

// What the choice looks at: the variables of the same names, empty when unset.
struct SessionEnvironment {
    std::string qtQpaPlatform;   // QT_QPA_PLATFORM, the person's own choice
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string display;         // DISPLAY
    std::string sessionType;     // XDG_SESSION_TYPE
};

// The QT_QPA_PLATFORM to run with, or nothing to leave the choice to Qt.
// QT_QPA_PLATFORM set -> nothing (the person's choice wins);
// a Wayland session (WAYLAND_DISPLAY, or XDG_SESSION_TYPE "wayland") with
//   DISPLAY -> "xcb;wayland" (XWayland, and Wayland itself should X11 not
//   answer);
// a Wayland session without DISPLAY -> "wayland";
// anything else (X11 alone, no display at all) -> nothing.
std::optional<std::string> platformFor(const SessionEnvironment& session);

// Reads the environment and sets QT_QPA_PLATFORM to platformFor()'s choice,
// if any. Call before the QApplication is constructed.
void choosePlatform();
