#!/usr/bin/env bash
# Runs a window test in a Wayland session of its own, in a temporary
# XDG_RUNTIME_DIR: weston's headless compositor, or GNOME's (mutter, headless,
# with a session bus of its own), either Wayland alone or with XWayland beside
# it (DISPLAY set too, as on GNOME). QT_QPA_PLATFORM is unset, so the program
# chooses its platform as it does on a person's desktop; EXPECTED_PLATFORM
# tells the test which one the session should give. Skips (77) where the
# compositor or its XWayland cannot start.
#   wayland_session.sh weston|mutter wayland|xwayland TEST [ARGUMENTS...]
set -euo pipefail
compositor=$1 mode=$2
shift 2
command -v "$compositor" >/dev/null || { echo "SKIP: $compositor is not installed"; exit 77; }
[ "$mode" = wayland ] || command -v Xwayland >/dev/null ||
  { echo "SKIP: Xwayland is not installed"; exit 77; }
if [ "$compositor" = mutter ] && [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  # mutter as a display server wants a session bus.
  command -v dbus-run-session >/dev/null || { echo "SKIP: no dbus-run-session"; exit 77; }
  exec dbus-run-session -- bash "$0" "$compositor" "$mode" "$@"
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
pid=
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE XAUTHORITY
log=$runtime/compositor.log
if [ "$compositor" = weston ]; then
  options=(--backend=headless-backend.so --use-pixman --width=1280 --height=1024
           --socket=wayland-test --idle-time=0 --log="$log")
  [ "$mode" = wayland ] || options+=(--xwayland)
else
  options=(--wayland --headless --virtual-monitor 1280x1024 --wayland-display=wayland-test)
  [ "$mode" = xwayland ] || options+=(--no-x11)
fi
# COMPOSITOR_OPTIONS=--debug, for one, lets weston-screenshooter take a picture.
read -r -a more <<<"${COMPOSITOR_OPTIONS:-}"
options+=("${more[@]}")
"$compositor" "${options[@]}" >>"$log" 2>&1 & pid=$!

for _ in $(seq 200); do
  [ -S "$runtime/wayland-test" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$runtime/wayland-test" ]; then
  cat "$log" 2>/dev/null || true
  echo "SKIP: $compositor cannot start here"
  exit 77
fi
export WAYLAND_DISPLAY=wayland-test XDG_SESSION_TYPE=wayland COMPOSITOR=$compositor
# The window draws without OpenGL. Qt's Wayland plugin would still start EGL,
# whose software driver (Mesa's, unloaded at exit) leaves an allocation that
# LeakSanitizer cannot name; the session offers no EGL driver, as a machine
# without one does ("EGL not available").
export __EGL_VENDOR_LIBRARY_FILENAMES=/dev/null
if [ "$mode" = wayland ]; then
  export EXPECTED_PLATFORM=wayland
else
  # Each names the X display it serves in its log; weston starts Xwayland at
  # the first client, mutter at once, with an authority file of its own.
  display=
  for _ in $(seq 200); do
    display=$(grep -o -E '(xserver listening on display|Using public X11 display) :[0-9]+' "$log" |
              grep -o ':[0-9]*$') || true
    [ -n "$display" ] && break
    sleep 0.05
  done
  [ -n "$display" ] || { cat "$log"; echo "SKIP: $compositor started no XWayland"; exit 77; }
  authority=$(ls "$runtime"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1) || true
  [ -z "$authority" ] || export XAUTHORITY=$authority
  export DISPLAY=$display EXPECTED_PLATFORM=xcb
fi
"$@"
