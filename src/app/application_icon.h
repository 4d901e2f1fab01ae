#pragma once
// The program's icon, from pixels compiled into the program: no PNG is read
// or decoded at start. The build turns icon/lanhe-ledger-N.png into those
// pixels (icon/icon_pixels.cpp); the PNGs themselves go to the desktop's
// icon theme on installation.

#include <QIcon>

// The icon in each size it is drawn in, 16 to 256 pixels, for the title bar
// and the taskbar at any scale. Its pixmaps share the compiled-in pixels and
// hold them in the very form the X11 plugin sends as _NET_WM_ICON, so that
// setting it on a window converts nothing.
QIcon applicationIcon();
