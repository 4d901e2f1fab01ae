#!/usr/bin/env bash
# The program as a screen reader meets it: started with a starting total of
# 3000 under a real X server and a session bus with the AT-SPI accessibility
# bus (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, as when a screen reader runs), it
# shows in the AT-SPI tree as the application 岚禾记账器 (not described by its
# executable's path) with a frame named by the window's title; the total
# reads both as the group's name and as a label, "总金额：3000"; the tab 消费
# does not claim the focus that 编辑框1 has; and no object that is hidden or
# has no size is offered as focusable.
#   screen_reader.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program_at_home.sh" "$@"
printf '[保存]\r\n数据=3000\r\n' | iconv -f UTF-8 -t GB18030 > "$SCRATCH/文本.ini"
export WALKER=$here/screen_reader_names.py
export XDG_RUNTIME_DIR=$SCRATCH
unset QT_QPA_PLATFORM

dbus-run-session -- bash -c '
  set -euo pipefail
  /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null & launcher=$!
  exec 3>"$HOME/display"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 2>/dev/null & xvfb=$!
  for _ in $(seq 100); do [ -s "$HOME/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n1 "$HOME/display")
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$PROGRAM" 2>/dev/null & program=$!
  /usr/bin/python3 "$WALKER" > "$HOME/tree" 2>/dev/null || true
  kill "$program" "$xvfb" "$launcher" 2>/dev/null || true
  wait 2>/dev/null || true
' 2>/dev/null

tree=$SCRATCH/tree
grep -q "岚禾|记账器" "$tree" || { cat "$tree"; echo "the window is not in the AT-SPI tree"; exit 1; }
fail() { cat "$tree"; echo "$*"; exit 1; }
# Each line: role: name, description, size and states, separated by tabs.
field() { awk -F'\t' -v line="$1" -v n="$2" '$1 ~ line { print $n; exit }' "$tree"; }
grep -q $'^ *panel: 总金额：3000\t' "$tree" || fail "no group named 总金额：3000"
grep -q $'^ *label: 总金额：3000\t' "$tree" || fail "no label named 总金额：3000"
grep -q $'^  application: 岚禾记账器\t' "$tree" || fail "no application named 岚禾记账器"
[ "$(field '^  application: ' 2)" != "$PROGRAM" ] || fail "the application is described by its path"
grep -q $'^    frame: 岚禾|记账器   v1.0\t' "$tree" || fail "no frame named by the window's title"
tab_states=" $(field '^ *page tab: 消费$' 4) "
[ "$tab_states" != "  " ] || fail "no page tab 消费"
[[ $tab_states != *" focused "* ]] || fail "the page tab 消费 claims the focus"
offered=$(awk -F'\t' '$4 ~ /(^| )focusable( |$)/ && ($3 ~ /^0x|x0$/ || $4 !~ /(^| )showing( |$)/)' "$tree")
[ -z "$offered" ] || fail "hidden or empty objects offered as focusable:"$'\n'"$offered"
echo "a screen reader reads the frame 岚禾|记账器   v1.0 of 岚禾记账器 and 总金额：3000"
