#!/usr/bin/env bash
# Screenshots of ReaderWindow in one skin on a screen of another DPI:
# BUILD_DIR/skins/skin-NN-dpiDPI.png (page 小说分类) and
# skin-NN-dpiDPI-page1.png (page 在线阅读), taken on the DPI bench
# (scripts/bench-dpi: a Wine prefix of its own at that system DPI) inside
# Wine's virtual desktop, as scripts/skin-screenshots.sh takes them at 96.
# For looking at by eye: crisp text, nothing cut, nothing out of place.
# With a LOCALE other than zh_CN.UTF-8 the bench's system has that language
# (QH_BENCH_LANG of scripts/bench-dpi), and the names end in -LOCALE
# (skin-03-dpi96-en_US.png for en_US.UTF-8).
#
#   scripts/dpi-screenshots.sh [BUILD_DIR [DPI [SKIN [LOCALE]]]]     (defaults: 144, skin 3, zh_CN.UTF-8)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build/windows-x86}")
dpi=${2:-144}
number=${3:-3}
locale=${4:-zh_CN.UTF-8}
helper="$build/tests/skin/skin_screenshot.exe"
if [ ! -f "$helper" ]; then
    cmake --build "$build" --target skin_screenshot
fi
command -v convert >/dev/null || { echo "dpi-screenshots: ImageMagick's convert is missing" >&2; exit 1; }
bench="$build/bench"
mkdir -p "$bench"
# The DPI bench is made from the bench's prefix: have that ready first.
QH_BENCH_DIR="$bench" "$root/scripts/wine-run" cmd /c exit 0

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
pidfile="$bench/dpi-shots-site.pid"
python3 "$root/catalogue_site/catalogue_site.py" --port "$port" --daemon "$pidfile"
trap 'python3 "$root/catalogue_site/catalogue_site.py" --stop "$pidfile" >/dev/null 2>&1 || true' EXIT

# Host paths as Wine sees them: the host's root is drive Z:.
WindowsPath() { local path=$1; echo "Z:${path//\//\\}"; }

out="$build/skins"
mkdir -p "$out"
name=$(printf 'skin-%02d-dpi%d' "$number" "$dpi")
if [ "$locale" != zh_CN.UTF-8 ]; then
    name="$name-${locale%%.*}"
    # A bench of its own for the language at that DPI.
    export QH_BENCH_NAME="dpi$dpi-${locale%%.*}" QH_BENCH_LANG="$locale"
fi
rm -f "$out/$name.bmp" "$out/$name-page1.bmp"
# The desktop as large as the DPI makes the window, within the bench's display.
width=$(( 800 * dpi / 96 )); height=$(( 600 * dpi / 96 ))
(( width > 1280 )) && width=1280
(( height > 1024 )) && height=1024
"$root/scripts/bench-dpi" "$bench" "$dpi" "$root/scripts/wine-run" explorer \
    "/desktop=QingheDpi$dpi,${width}x${height}" "$(WindowsPath "$helper")" \
    "$number" "http://127.0.0.1:$port/" "$(WindowsPath "$out/$name")"
[ -f "$out/$name.bmp" ] || { echo "dpi-screenshots: no screenshot at $dpi DPI" >&2; exit 1; }
convert "$out/$name.bmp" "$out/$name.png"
convert "$out/$name-page1.bmp" "$out/$name-page1.png"
rm -f "$out/$name.bmp" "$out/$name-page1.bmp"
echo "$out/$name.png"
echo "$out/$name-page1.png"
