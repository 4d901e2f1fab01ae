#pragma once
// Tells assistive technology what the program's own drawn controls are: a
// GroupFrame is a grouping, a TransparentLabel a static text. Their names are
// their accessible names, which the window builder sets; Qt's widgets keep
// the roles Qt gives them.

// Installs the factory once; later calls do nothing.
void giveAccessibleRoles();
