#!/usr/bin/env bash
# Installs the built tree into a scratch prefix and checks what a desktop and
# a package need: the program, a valid desktop entry (English and Chinese
# names, simplified and traditional, comment, Office and Finance, startup
# notification) whose Exec and Icon name what was installed, the icon in
# every hicolor size and as a drawing, valid AppStream metainfo that names
# the entry and the licences, a manual page that says what the clock sends to
# which host, and the package's copyright (MIT) and changelog.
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
            'Name\[zh_TW\]=嵐禾記賬器' 'Name\[zh_HK\]=嵐禾記賬器' 'StartupNotify=true' \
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
for element in '<project_license>MIT</project_license>' '<metadata_license>FSFAP</metadata_license>' \
               '<url type="homepage">https://' '<image type="source"[^>]*>https://'; do
  grep -q "$element" "$metainfo" || fail "the metainfo has no $element"
done
if command -v appstreamcli >/dev/null; then
  report=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "$report"
fi

gzip -t "$share/man/man1/lanhe-ledger.1.gz" || fail "no manual page"
manual=$(zcat "$share/man/man1/lanhe-ledger.1.gz")
grep -q 'local/share/lanhe-ledger' <<<"$manual" || fail "the manual page does not say where the files are"
# The host this build asks, as the page's address and in the request sent.
host=$(sed -n 's/^TIME_PAGE_HOST:[A-Z]*=//p' "$build/CMakeCache.txt")
for text in "http://$host/special/time/" "Host: $host" 'plain, unencrypted HTTP' \
            'GET /special/time/ HTTP/1.0' 'never written to disk' 'TIME_PAGE_HOST' \
            'GB18030' 'UTF-16' 'iconv \-f GB18030 \-t UTF\-8'; do
  grep -qF "$text" <<<"$manual" || fail "the manual page does not say $text"
done
grep -q "$host" "$metainfo" || fail "the metainfo does not name the host $host"
copyright=$share/doc/lanhe-ledger/copyright
test -f "$copyright" || fail "no copyright file"
grep -q '^License: MIT$' "$copyright" || fail "the copyright file does not give the MIT licence"
gzip -t "$share/doc/lanhe-ledger/changelog.gz" || fail "no changelog"
echo "installed layout ok"
