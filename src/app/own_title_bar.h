#pragma once
// The title bar the window draws itself where no desktop draws one: on
// Wayland without XWayland, Qt 6.4's own decoration offers minimise and
// maximise buttons whatever the window's flags, and a compositor that grants
// a fixed-size window's maximise can end its connection. This bar shows the
// window's icon and title and one close button, and dragging it moves the
// window through the compositor. Which windows get one is the window's
// decision; the window keeps its controls below the bar.

class QWidget;

inline constexpr int kOwnTitleBarHeight = 30;

// Puts a bar across the top of the top-level `window`, which must have no
// decoration of Qt's (Qt::FramelessWindowHint), as wide as the window and
// kOwnTitleBarHeight high. Its close button takes no focus and closes the
// window as the desktop's would.
QWidget* addOwnTitleBar(QWidget& window);
