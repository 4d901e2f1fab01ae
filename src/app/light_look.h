#pragma once
// The window's one look on every desktop: Qt's Fusion style and the light
// palette of a plain desktop, set for the whole application. The captions'
// red, blue and black and the total's white shadow were chosen for that light
// face colour; a dark desktop palette or a platform theme's style would put
// them, and the controls that take the system's colours, on a dark face.
// The colours of single controls are the window builder's.

#include <QPalette>

// The light palette with every colour role of every group set, so that
// nothing of the desktop's palette shows through it.
QPalette lightPalette();

// Sets the Fusion style and lightPalette() for the application. Call it once
// the QApplication exists and before any widget is built.
void useLightLook();
