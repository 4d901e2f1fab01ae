#!/usr/bin/env bash
# The window grows with the desktop's scaling: started under a real X server
# with QT_SCALE_FACTOR=2, or with the X resource Xft.dpi at 192 as desktops
# set it, the program's window covers twice its size in screen pixels.
#   desktop_scaling.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/program_at_home.sh" "$@"

for setting in "QT_SCALE_FACTOR=2" "Xft.dpi=192" "none"; do
  # -noreset keeps the resources once xrdb has disconnected.
  SETTING=$setting xvfb-run -a -s "-noreset -screen 0 1600x1200x24" bash -c '
    set -euo pipefail
    unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING
    case $SETTING in
      QT_SCALE_FACTOR=*) export QT_SCALE_FACTOR=${SETTING#*=}; expected=1268x968 ;;
      Xft.dpi=*) echo "Xft.dpi: ${SETTING#*=}" | xrdb -nocpp -merge; expected=1268x968 ;;
      *) expected=634x484 ;;
    esac
    "$PROGRAM" 2>/dev/null & pid=$!
    size=
    for _ in $(seq 300); do
      # The title is UTF-8, which xwininfo shows only under a UTF-8 locale.
      size=$(LC_ALL=C.UTF-8 xwininfo -root -tree | grep -F "岚禾|记账器" | grep -o "[0-9]*x[0-9]*+" | head -n1) || true
      [ -n "$size" ] && break
      sleep 0.1
    done
    kill "$pid"; wait "$pid" || true
    [ "${size%+}" = "$expected" ] || { echo "$SETTING: window ${size%+}, expected $expected"; exit 1; }
    echo "$SETTING: $expected"
  '
done
