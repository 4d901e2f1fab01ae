#pragma once
// The frame that the window manager will draw around a top-level window,
// learnt before the window is first shown, so that the window can take its
// final size and place before its first frame. Only X11 window managers tell
// it in advance (_NET_REQUEST_FRAME_EXTENTS); elsewhere the window learns its
// frame once shown, from Qt's frame geometry.

#include <QMargins>
#include <optional>

class QWidget;

// The frame, in the window's own (device-independent) pixels. Empty
// off X11, without a window manager that offers the request, or when it has
// not answered within a quarter of a second. Creates the window's native
// window, which stays unmapped.
std::optional<QMargins> frameBeforeShowing(QWidget& window);
