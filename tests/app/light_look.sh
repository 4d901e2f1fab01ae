#!/usr/bin/env bash
# One look on every desktop: under a real X server the program's window is
# the same, pixel for pixel, with Qt's plain palette and under GNOME's dark
# theme through Qt's GTK platform theme (QT_QPA_PLATFORMTHEME=gtk3,
# GTK_THEME=Adwaita:dark). The clock shows the fixed time of a page served
# through a proxy of the test's own, and the caret stands still once the
# window has been idle, so that only the theme could tell the two apart.
# Skipped (exit 77) when Qt's GTK platform theme is not installed or does not
# load.
#   light_look.sh PROGRAM QT_PLUGIN_DIRECTORY
set -euo pipefail
# A network namespace of its own, where the test may make one, keeps the
# X servers' abstract sockets apart from other tests' and the clock at home.
if [ -z "${IN_OWN_NETNS:-}" ] && unshare -n true 2>/dev/null; then
  IN_OWN_NETNS=1 exec unshare -n bash "$0" "$@"
fi
program=$(realpath "$1")
theme_plugin=$2/platformthemes/libqgtk3.so
if [ ! -e "$theme_plugin" ]; then
  echo "skipped: Qt's GTK platform theme ($theme_plugin, qt6-gtk-platformtheme) is not installed"
  exit 77
fi
scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
cp "$program" "$scratch/"
printf '[保存]\r\n数据=3000\r\n' | iconv -f UTF-8 -t GB18030 > "$scratch/文本.ini"
program=$scratch/$(basename "$program")

# Every request, whatever its host, gets the same time page. A new network
# namespace's loopback is down until it is brought up.
/usr/bin/python3 - "$scratch/port" <<'PYTHON' 2>/dev/null & pids+=($!)
import fcntl, http.server, os, socket, struct, sys
SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 1
if os.environ.get('IN_OWN_NETNS'):
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    flags = struct.unpack('16sh', fcntl.ioctl(probe, SIOCGIFFLAGS, struct.pack('16sh', b'lo', 0)))[1]
    fcntl.ioctl(probe, SIOCSIFFLAGS, struct.pack('16sh', b'lo', flags | IFF_UP))
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b'window.baidu_time(1428301499000);'
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Page)
with open(sys.argv[1] + '.new', 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[1] + '.new', sys.argv[1])
server.serve_forever()
PYTHON
for _ in $(seq 100); do [ -s "$scratch/port" ] && break; sleep 0.1; done
[ -s "$scratch/port" ] || { echo "the time page did not start"; exit 1; }

unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE GTK_THEME QT_SCALE_FACTOR \
  QT_SCREEN_SCALE_FACTORS QT_FONT_DPI no_proxy NO_PROXY https_proxy all_proxy
export http_proxy=http://127.0.0.1:$(cat "$scratch/port") HOME=$scratch XDG_RUNTIME_DIR=$scratch \
  TZ=Asia/Shanghai NO_AT_BRIDGE=1

# Starts the program on an X server of its own with the given environment;
# sets display and window.
start() {
  local name=$1
  shift
  exec 3>"$scratch/$name.display"
  # -noreset: a server that resets when its last client leaves drops a
  # client that connects meanwhile, as the program may while xwininfo looks.
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 2>"$scratch/$name.xvfb" &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$scratch/$name.display" ] && break; sleep 0.1; done
  display=:$(head -n1 "$scratch/$name.display")
  env DISPLAY="$display" "$@" "$program" 2>"$scratch/$name.log" & pids+=($!)
  window=
  for _ in $(seq 300); do
    # The title is UTF-8, which xwininfo shows only under a UTF-8 locale.
    window=$(LC_ALL=C.UTF-8 timeout 10 xwininfo -display "$display" -root -tree | grep -F "岚禾|记账器" \
      | awk '{print $1}' | head -n1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    cat "$scratch/$name.xvfb" "$scratch/$name.log"
    echo "$name: the window did not appear"
    exit 1
  fi
}

start plain
plain_display=$display plain_window=$window
start dark QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark QT_DEBUG_PLUGINS=1
dark_display=$display dark_window=$window
if ! grep -qF "libqgtk3.so\" loaded library" "$scratch/dark.log"; then
  echo "skipped: Qt's GTK platform theme did not load:"
  grep -i gtk "$scratch/dark.log" | tail -n 5
  exit 77
fi

# The caret blinks until the window has been idle for ten seconds.
sleep 11
shoot() { timeout 10 xwd -silent -display "$1" -id "$2" | xwdtopnm 2>/dev/null; }
for attempt in $(seq 20); do
  shoot "$plain_display" "$plain_window" > "$scratch/plain.ppm"
  shoot "$dark_display" "$dark_window" > "$scratch/dark.ppm"
  cmp -s "$scratch/plain.ppm" "$scratch/dark.ppm" && break
  sleep 0.5
done
if ! cmp -s "$scratch/plain.ppm" "$scratch/dark.ppm"; then
  /usr/bin/python3 - "$scratch/plain.ppm" "$scratch/dark.ppm" <<'PYTHON'
import sys
def read(path):
    data = open(path, 'rb').read()
    fields = data.split(maxsplit=4)
    return int(fields[1]), int(fields[2]), fields[4]
(w, h, a), (w2, h2, b) = read(sys.argv[1]), read(sys.argv[2])
if (w, h) != (w2, h2):
    sys.exit(f'plain {w}x{h}, dark {w2}x{h2}')
diff = [i // 3 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
xs, ys = [i % w for i in diff], [i // w for i in diff]
print(f'{len(diff)} pixels differ, within x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}')
PYTHON
  pnmtopng "$scratch/plain.ppm" > light_look-plain.png
  pnmtopng "$scratch/dark.ppm" > light_look-dark.png
  echo "the window differs under the dark theme: see $PWD/light_look-plain.png and light_look-dark.png"
  exit 1
fi
echo "the window is the same under Adwaita:dark"
