#!/usr/bin/env bash
# The desktop entry says StartupNotify=true, so a launcher shows a busy
# cursor until the program says it has started. Under a real X server, the
# program started with DESKTOP_STARTUP_ID sends the startup-notification
# message (_NET_STARTUP_INFO_BEGIN to the root window) once its window is
# mapped, and none is sent without it. (On Wayland, Qt's xdg-shell plugin
# hands the XDG_ACTIVATION_TOKEN to the compositor instead.)
#   startup_notification.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/program_at_home.sh" "$@"

for id in "" lanhe-ledger-test_TIME1234; do
  ID=$id xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    unset QT_QPA_PLATFORM
    log=$SCRATCH/xev.log
    # The root window'"'"'s property events carry the messages, its
    # substructure events the top-level window'"'"'s mapping.
    xev -root -event property -event substructure > "$log" 2>&1 & xev=$!
    # xev listens once it logs a property set on the root window.
    for _ in $(seq 100); do
      xprop -root -f _LANHE_PROBE 8s -set _LANHE_PROBE ready
      grep -q _LANHE_PROBE "$log" && break
      sleep 0.1
    done
    if [ -n "$ID" ]; then export DESKTOP_STARTUP_ID=$ID; fi
    "$PROGRAM" 2>/dev/null & pid=$!
    shown=
    for _ in $(seq 300); do
      LC_ALL=C.UTF-8 xwininfo -root -tree | grep -qF "岚禾|记账器" && { shown=1; break; }
      sleep 0.1
    done
    # Time for a message sent after the window appeared to arrive.
    sleep 1
    kill "$pid" "$xev"; wait "$pid" "$xev" 2>/dev/null || true
    [ -n "$shown" ] || { echo "the window did not appear"; exit 1; }
    begin=$(grep -n "(_NET_STARTUP_INFO_BEGIN)" "$log" | head -n1 | cut -d: -f1) || true
    mapped=$(grep -n "^MapNotify" "$log" | head -n1 | cut -d: -f1) || true
    if [ -z "$ID" ]; then
      [ -z "$begin" ] || { echo "a startup message without DESKTOP_STARTUP_ID"; exit 1; }
      echo "no DESKTOP_STARTUP_ID: no startup message"
      exit 0
    fi
    [ -n "$begin" ] || { echo "no startup message for DESKTOP_STARTUP_ID=$ID"; exit 1; }
    [ -n "$mapped" ] && [ "$mapped" -lt "$begin" ] ||
      { echo "the startup message came before the window was mapped"; exit 1; }
    echo "DESKTOP_STARTUP_ID=$ID: the startup message follows the window'"'"'s mapping"
  '
done
