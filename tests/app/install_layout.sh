#!/usr/bin/env bash
# Installs the built tree into a scratch prefix and checks what a desktop and
# a package need: the program, a valid desktop entry (English and Chinese
# name and comment, Office and Finance) whose Exec and Icon name what was
# installed, the icon in every hicolor size and as a drawing, valid AppStream
# metainfo that names the entry, a manual page, and the package's copyright
# and changelog.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "$*"; exit 1; }
# A PNG's width and height, from its header.
png_size() { od -An -tu4 --endian=big -j16 -N8 "$1" | awk '{print $1 "x" $2}'; }

share=$prefix/share
entry=$share/applications/lanhe-ledger.desktop
metainfo=$share/metainfo/org.lanhe.ledger.metainfo.xml
test -x "$prefix/bin/lanhe-ledger" || fail "no bin/lanhe-ledger"

desktop-file-validate "$entry"
for line in 'Exec=lanhe-ledger' 'Icon=lanhe-ledger' 'Name=Lanhe Ledger' 'Name\[zh_CN\]=岚禾记账器' \
            'Comment=.*' 'Comment\[zh_CN\]=.*' 'Categories=Office;Finance;.*'; do
  grep -qx "$line" "$entry" || fail "the desktop entry has no line $line"
done

for size in 16 22 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/lanhe-ledger.png
  test -f "$icon" || fail "no ${size}x${size} icon"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$icon")"
done
grep -q '<svg' "$share/icons/hicolor/scalable/apps/lanhe-ledger.svg" || fail "no scalable icon"

test -f "$metainfo" || fail "no AppStream metainfo"
grep -q '<launchable type="desktop-id">lanhe-ledger.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not name the desktop entry"
if command -v appstreamcli >/dev/null; then
  report=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "$report"
fi

gzip -t "$share/man/man1/lanhe-ledger.1.gz" || fail "no manual page"
zcat "$share/man/man1/lanhe-ledger.1.gz" | grep -q 'local/share/lanhe-ledger' ||
  fail "the manual page does not say where the files are"
test -f "$share/doc/lanhe-ledger/copyright" || fail "no copyright file"
gzip -t "$share/doc/lanhe-ledger/changelog.gz" || fail "no changelog"
echo "installed layout ok"
