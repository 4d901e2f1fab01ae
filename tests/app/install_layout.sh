#!/usr/bin/env bash
# Installs the built tree into a scratch prefix and checks what a desktop
# needs to list the program: the binary, a valid desktop entry whose Exec and
# Icon name what was installed, and the icon in the hicolor theme.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

entry=$prefix/share/applications/lanhe-ledger.desktop
icon=$prefix/share/icons/hicolor/64x64/apps/lanhe-ledger.png
test -x "$prefix/bin/lanhe-ledger" || { echo "no bin/lanhe-ledger"; exit 1; }
test -f "$icon" || { echo "no hicolor icon"; exit 1; }
desktop-file-validate "$entry"
grep -qx 'Exec=lanhe-ledger' "$entry" || { echo "Exec does not name the program"; exit 1; }
grep -qx 'Icon=lanhe-ledger' "$entry" || { echo "Icon does not name the icon"; exit 1; }
echo "installed layout ok"
