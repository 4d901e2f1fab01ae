#pragma once
// Tells assistive technology what the program and its window are: the
// application by its Chinese name, the top-level window as a frame named by
// its title, a GroupFrame as a grouping, a TransparentLabel as a static text,
// and a tab bar's tabs as focused only while the bar has the focus, without
// the scroll arrows it hides. The controls' names are their accessible
// names, which the window builder sets; Qt's other widgets keep what Qt
// gives them.

#include <QString>

// What a screen reader calls the application, as the desktop entry names it.
inline constexpr QStringView kApplicationName = u"岚禾记账器";

// Installs the factory once; later calls do nothing. Objects asked for
// before the first call keep the interfaces Qt gave them.
void giveAccessibleRoles();
