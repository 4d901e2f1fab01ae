#pragma once
// Turns the window definition into widgets: checks every row of a definition
// made at run time first (the program's own is checked by the compiler), then
// builds each control into its parent (parents before children, so siblings
// stack in list order, the first on top) and starts the timers. What the
// controls do when clicked, typed into or ticked is wired by the window.

#include <QString>
#include <array>
#include <span>

#include "window_definition.h"

class QObject;
class QWidget;

// The built controls, indexed by Control; a timer is a QTimer, every other
// control a widget whose objectName is its control name.
using ControlObjects = std::array<QObject*, kControlCount>;

// The built control's objectName: its name, Control::编辑框10 -> u"编辑框10".
QString objectNameOf(Control control);

// nameFitsKind (window_definition.h) for a Qt string.
bool nameFitsKind(QStringView name, ControlKind kind);

// Throws WindowDefinitionError (checkDefinition), before building anything,
// when a definition other than the program's own breaks a rule.
ControlObjects buildControls(QWidget* window, std::span<const ControlDefinition> definition);
