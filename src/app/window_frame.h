#pragma once
// The main window's size and place around the frame that the desktop draws:
// the client area keeps every control whole however thick the frame, and the
// window is centred by its outer size. Pure geometry; learning the frame is
// frame_extents.h's, applying the result the window's.

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <span>

#include "window_definition.h"

// The smallest client area that holds every control of the definition with
// the margin the definition keeps: one pixel of face colour beyond the
// farthest right and bottom edge of the controls placed in the window itself
// (a container clips its children, so they never reach farther).
// windowDefinition() -> 609 x 449 (分组框1 ends at x = 608, 按钮4 at y = 448);
// no placed control -> 1 x 1.
QSize minimumClientSize(std::span<const ControlDefinition> definition);

// The client area of a window whose whole size, frame included, is `whole`:
// the whole less the frame, grown to `minimum` in each direction where the
// frame leaves less, so that the window outgrows `whole` rather than clip a
// control. Negative margins count as none.
// (634 x 484, frame 0 left, 37 top, 0 right, 0 bottom, minimum 609 x 449)
//   -> 634 x 449; (634 x 484, no frame, same minimum) -> 634 x 484;
// (634 x 484, 4/30/4/4) -> 626 x 450; (634 x 484, 20/40/20/10) -> 609 x 449.
QSize clientSizeWithin(QSize whole, QMargins frame, QSize minimum);

// The top-left corner that centres a window of the given outer size on a
// screen: (screen - window) / 2, rounding toward zero, negative where the
// screen is the smaller. (800 x 600, 634 x 484) -> (83, 58);
// (633, 483) -> (0, 0); (630, 480) -> (-2, -2).
QPoint centredOrigin(QSize screen, QSize window);
