#!/usr/bin/env bash
# The total as a screen reader meets it: the program, started with a
# starting total of 3000 under a real X server and a session bus with the
# AT-SPI accessibility bus (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, as when a
# screen reader runs), shows in the AT-SPI tree both as the group's name and
# as a label: "总金额：3000".
#   screen_reader.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program_sandbox.sh"
printf '[保存]\r\n数据=3000\r\n' | iconv -f UTF-8 -t GB18030 > "$scratch/文本.ini"
export WALKER=$here/screen_reader_names.py
export XDG_RUNTIME_DIR=$scratch
unset QT_QPA_PLATFORM

dbus-run-session -- bash -c '
  set -euo pipefail
  /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null & launcher=$!
  exec 3>"$HOME/display"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 2>/dev/null & xvfb=$!
  for _ in $(seq 100); do [ -s "$HOME/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n1 "$HOME/display")
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$PROGRAM" 2>/dev/null & program=$!
  /usr/bin/python3 "$WALKER" > "$HOME/tree" 2>/dev/null || true
  kill "$program" "$xvfb" "$launcher" 2>/dev/null || true
  wait 2>/dev/null || true
' 2>/dev/null

tree=$scratch/tree
grep -q "岚禾|记账器" "$tree" || { cat "$tree"; echo "the window is not in the AT-SPI tree"; exit 1; }
grep -qx ' *panel: 总金额：3000' "$tree" || { cat "$tree"; echo "no group named 总金额：3000"; exit 1; }
grep -qx ' *label: 总金额：3000' "$tree" || { cat "$tree"; echo "no label named 总金额：3000"; exit 1; }
echo "a screen reader reads 总金额：3000"
