/*
 * Computes the window's geometry from the definition and the desktop's frame. minimumClientSize
 * supplies clientSizeWithin's minimum, and centredOrigin places the resulting outer size on the
 * screen.
 */
#include "window_frame.h"

#include <algorithm>

QSize minimumClientSize(std::span<const ControlDefinition> definition) {
    int right = 0;
    int bottom = 0;
    for (const ControlDefinition& row : definition) {
        // Children are clipped by their containers, and a timer has an all-zero place, so neither
        // can widen the area.
        if (row.parent || row.kind == ControlKind::Timer) continue;
        right = std::max(right, row.place.x + row.place.width);
        bottom = std::max(bottom, row.place.y + row.place.height);
    }
    // Adds the one-pixel margin: 分组框1 ends at 22 + 586 = 608, which gives a width of 609.
    return {right + 1, bottom + 1};
}

QSize clientSizeWithin(QSize whole, QMargins frame, QSize minimum) {
    const int across = std::max(frame.left(), 0) + std::max(frame.right(), 0);
    const int down = std::max(frame.top(), 0) + std::max(frame.bottom(), 0);
    return {std::max(whole.width() - across, minimum.width()),
            std::max(whole.height() - down, minimum.height())};
}

QPoint centredOrigin(QSize screen, QSize window) {
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2};
}
