#!/usr/bin/env bash
# The window under GNOME's window manager, whose title bar (37 px) is taller
# than the frame the window's whole size was drawn for: mutter in X11 mode
# on a virtual screen. The client area still holds every control (at least
# 609 x 449), the window is centred by its outer size, its size is final
# when it first appears, and a screenshot shows 保存's bottom edge with the
# window's face colour below it. Skips (77) without mutter.
#   window_manager_frame.sh PROGRAM   (KEEP_SCRATCH=1 keeps its screenshot)
set -euo pipefail
command -v mutter >/dev/null || { echo "SKIP: mutter is not installed"; exit 77; }
source "$(dirname "$0")/program_at_home.sh" "$@"
mkdir -m 700 "$SCRATCH/runtime"
export XDG_RUNTIME_DIR=$SCRATCH/runtime

xvfb-run -a -s "-noreset -screen 0 1280x1024x24" dbus-run-session -- bash -c '
  set -euo pipefail
  unset QT_QPA_PLATFORM QT_SCALE_FACTOR WAYLAND_DISPLAY
  mutter --x11 --replace --sm-disable >"$SCRATCH/mutter.log" 2>&1 & wm=$!
  pids=$wm
  trap "kill \$pids 2>/dev/null || true" EXIT
  # mutter manages the screen once it names itself on the root window.
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    kill -0 "$wm" 2>/dev/null || { cat "$SCRATCH/mutter.log"; echo "SKIP: mutter cannot start here"; exit 77; }
    sleep 0.1
  done
  "$PROGRAM" 2>/dev/null & pids="$pids $!"

  window= first=
  for _ in $(seq 300); do
    # The title is UTF-8, which xwininfo shows only under a UTF-8 locale.
    window=$(LC_ALL=C.UTF-8 xwininfo -root -tree | grep -F "岚禾|记账器" | awk "{print \$1}" | head -n1) || true
    if [ -n "$window" ] && xwininfo -id "$window" | grep -q IsViewable &&
       xprop -id "$window" _NET_FRAME_EXTENTS | grep -q =; then
      first=$(xwininfo -id "$window" | awk "/Width:/ {w=\$2} /Height:/ {h=\$2} END {print w \"x\" h}")
      break
    fi
    sleep 0.05
  done
  [ -n "$first" ] || { echo "the window did not appear"; exit 1; }
  sleep 1.5  # lets mutter settle and the window paint
  read -r x y width height < <(xwininfo -id "$window" | awk "
    /Absolute upper-left X:/ {x=\$4} /Absolute upper-left Y:/ {y=\$4}
    /Width:/ {w=\$2} /Height:/ {h=\$2} END {print x, y, w, h}")
  IFS=", " read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | cut -d= -f2)
  echo "client ${width}x${height} at $x,$y; frame $left $right $top $bottom; first ${first}"
  [ "$top" -ge 36 ] || { echo "mutter drew a title bar of $top px, not GNOME'"'"'s"; exit 1; }
  [ "$width" -ge 609 ] && [ "$height" -ge 449 ] || { echo "client area too small"; exit 1; }
  [ "$first" = "${width}x${height}" ] || { echo "the window was first ${first}, then resized"; exit 1; }
  # Centred by its outer size: (screen - outer) / 2.
  outerLeft=$((x - left)) outerTop=$((y - top))
  [ "$outerLeft" -eq $(((1280 - width - left - right) / 2)) ] &&
    [ "$outerTop" -eq $(((1024 - height - top - bottom) / 2)) ] ||
    { echo "outer corner $outerLeft,$outerTop is not centred"; exit 1; }

  xwd -root -silent | xwdtopnm 2>/dev/null >"$SCRATCH/screen.ppm"
  python3 - "$SCRATCH/screen.ppm" "$x" "$y" <<"PY"
import sys
data = open(sys.argv[1], "rb").read()
# A binary PPM: magic, width, height, maximum, one white-space byte, pixels.
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace(): at += 1
    start = at
    while not data[at:at + 1].isspace(): at += 1
    fields.append(data[start:at])
width, size = int(fields[1]), 2 if int(fields[3]) > 255 else 1
at += 1
def pixel(px, py):
    offset = at + 3 * size * (py * width + px)
    return tuple(data[offset:offset + 3 * size])
x, y = int(sys.argv[2]), int(sys.argv[3])
face = pixel(x + 2, y + 2)
# 保存 is 544, 416, 48 x 32 in the client area: its bottom row (y = 447) is
# its frame, the row below it the window face.
columns = range(x + 548, x + 588)
edge = [pixel(px, y + 447) for px in columns]
below = [pixel(px, y + 448) for px in columns]
drawn = sum(p != face for p in edge)
print(f"face {face[::size]}; bottom edge of 保存: {drawn} of {len(edge)} pixels drawn; "
      f"row below: {sum(p == face for p in below)} face-coloured")
assert drawn > len(edge) // 2, "保存 has no bottom edge on the screen"
assert all(p == face for p in below), "below 保存 is not the window"
PY
'
