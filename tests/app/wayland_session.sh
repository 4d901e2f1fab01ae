#!/usr/bin/env bash
# Runs a window test in a Wayland session of its own: weston's headless
# compositor in a temporary XDG_RUNTIME_DIR, either Wayland alone or with
# XWayland beside it (DISPLAY set too, as on GNOME), without QT_QPA_PLATFORM,
# so the program chooses its platform as it does on a person's desktop.
# Skips (77) where weston or its XWayland cannot start.
#   wayland_session.sh wayland|xwayland TEST [ARGUMENTS...]
set -euo pipefail
mode=$1
shift
command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }
[ "$mode" = wayland ] || command -v Xwayland >/dev/null ||
  { echo "SKIP: Xwayland is not installed"; exit 77; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
compositor=
cleanup() {
  [ -z "$compositor" ] || kill "$compositor" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE
options=(--backend=headless-backend.so --use-pixman --width=1280 --height=1024
         --socket=wayland-test --idle-time=0 --log="$runtime/weston.log")
[ "$mode" = wayland ] || options+=(--xwayland)
# WESTON_OPTIONS=--debug, for one, lets weston-screenshooter take a picture.
read -r -a more <<<"${WESTON_OPTIONS:-}"
options+=("${more[@]}")
weston "${options[@]}" & compositor=$!

for _ in $(seq 200); do
  [ -S "$runtime/wayland-test" ] && break
  kill -0 "$compositor" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$runtime/wayland-test" ]; then
  cat "$runtime/weston.log" 2>/dev/null || true
  echo "SKIP: weston cannot start here"
  exit 77
fi
export WAYLAND_DISPLAY=wayland-test XDG_SESSION_TYPE=wayland
if [ "$mode" = wayland ]; then
  export EXPECTED_PLATFORM=wayland
else
  # weston names the X display it listens on in its log and starts
  # Xwayland at the first client.
  display=
  for _ in $(seq 200); do
    display=$(grep -o 'xserver listening on display :[0-9]*' "$runtime/weston.log" | grep -o ':[0-9]*$') || true
    [ -n "$display" ] && break
    sleep 0.05
  done
  [ -n "$display" ] || { cat "$runtime/weston.log"; echo "SKIP: weston started no XWayland"; exit 77; }
  export DISPLAY=$display EXPECTED_PLATFORM=xcb
fi
"$@"
