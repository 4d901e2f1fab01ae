# cmake -DEDIT=<edit> -DIN=<window_definition.cpp> -DOUT=<copy> -P wrong_row.cmake
# Writes a copy of the window definition with one row made wrong, for the
# tests that show such a row fails the build. An edit that no longer finds its
# row writes an #error naming it instead, so that its test fails, not passes
# unseen.
if(EDIT STREQUAL "kind")
  # A label's row given the button kind: its name no longer fits.
  set(row ".name = C::标签14,    .kind = K::Label,")
  set(wrong ".name = C::标签14,    .kind = K::Button,")
elseif(EDIT STREQUAL "twice")
  # The sixth row given the name of the third: one name twice, one missing.
  set(row ".name = C::标签13,    .kind = K::Label,")
  set(wrong ".name = C::标签14,    .kind = K::Label,")
elseif(EDIT STREQUAL "parent")
  # A button placed in a label, which holds no controls.
  set(row ".name = C::按钮2,     .kind = K::Button,           .parent = C::分组框2,")
  set(wrong ".name = C::按钮2,     .kind = K::Button,           .parent = C::标签1,")
else()
  message(FATAL_ERROR "unknown edit '${EDIT}'")
endif()

file(READ "${IN}" definition)
string(REPLACE "${row}" "${wrong}" edited "${definition}")
if(edited STREQUAL definition)
  set(edited "#error \"the edit '${EDIT}' no longer finds its row in ${IN}\"\n")
endif()
file(WRITE "${OUT}" "${edited}")
