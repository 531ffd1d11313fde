#!/usr/bin/env bash
# Regenerates the pictures of the program in docs/screenshots/ from a build:
# the ten skins on both pages (scripts/skin-screenshots.sh), skin 3 at
# 144 DPI and on an English system (scripts/dpi-screenshots.sh) and the four
# steps of the reading walk over the classics library (scripts/run.sh without
# a display; it fetches the classics with npm the first time). Each is stored as an indexed-colour PNG
# of at most 256 colours, a few tens of KB.
#
#   scripts/screenshots.sh [BUILD_DIR]      (default build/windows-x86)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build/windows-x86}")
out="$root/docs/screenshots"
mkdir -p "$out"
command -v convert >/dev/null || { echo "screenshots: ImageMagick's convert is missing" >&2; exit 1; }

Small() {
    convert "$1" -dither None -colors 256 -strip "PNG8:$2"
    echo "$2 ($(stat -c %s "$2") bytes)"
}

bash "$root/scripts/skin-screenshots.sh" "$build" >/dev/null
for number in 01 02 03 04 05 06 07 08 09 10; do
    Small "$build/skins/skin-$number.png" "$out/skin-$number.png"
    Small "$build/skins/skin-$number-page1.png" "$out/skin-$number-page1.png"
done

bash "$root/scripts/dpi-screenshots.sh" "$build" 144 3 >/dev/null
Small "$build/skins/skin-03-dpi144.png" "$out/skin-03-dpi144.png"
Small "$build/skins/skin-03-dpi144-page1.png" "$out/skin-03-dpi144-page1.png"

# Skin 3 on an English system (code page 1252), beside the Chinese one.
bash "$root/scripts/dpi-screenshots.sh" "$build" 96 3 en_US.UTF-8 >/dev/null
Small "$build/skins/skin-03-dpi96-en_US.png" "$out/skin-03-en_US.png"

rm -rf "$build/run/walk"
env -u DISPLAY QH_BUILD_DIR="$build" bash "$root/scripts/run.sh" >/dev/null || true
walked=0
for step in 1-categories 2-novels 3-chapters 4-chapter; do
    if [ -f "$build/run/walk/$step.png" ]; then
        Small "$build/run/walk/$step.png" "$out/walk-$step.png"
        walked=$((walked + 1))
    fi
done
[ "$walked" = 4 ] || echo "screenshots: the walk needs the classics library (npm); its pictures were kept as they were" >&2
