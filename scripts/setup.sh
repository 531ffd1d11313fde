#!/usr/bin/env bash
# Installs what the build, the Wine bench and the run command need, and only
# what is missing, so that a warm machine passes through in seconds.
set -euo pipefail

need_root() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: run as root (apt-get is needed for: $*)" >&2
        exit 1
    fi
}

# Debian package names of everything the project uses.
PACKAGES=(
    mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
    wine wine32 wine64
    xvfb xauth x11-apps xdotool imagemagick
    fonts-wqy-microhei
    locales
    cmake make python3 unzip
    googletest
    clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
    arch_p="$p"
    [ "$p" = wine32 ] && arch_p="wine32:i386"
    if ! dpkg-query -W -f='${Status}' "$arch_p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$arch_p")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    need_root "${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The ANSI code page under Wine follows the locale: zh_CN.UTF-8 gives 936, the
# system the program is made for; the language benches run it on English
# (1252), Japanese (932) and Korean (949) systems, and on Hindi, a language
# without an ANSI code page of its own, for which Wine's is UTF-8 (65001).
LOCALES=(zh_CN.UTF-8 en_US.UTF-8 ja_JP.UTF-8 ko_KR.UTF-8 hi_IN.UTF-8)
generated=0
for name in "${LOCALES[@]}"; do
    short=${name%%.*}
    if ! locale -a 2>/dev/null | grep -qi "^${short}\.utf-\?8$"; then
        need_root "locale $name"
        sed -i "s/^# *\(${name} UTF-8\)/\1/" /etc/locale.gen
        grep -q "^${name} UTF-8" /etc/locale.gen || echo "${name} UTF-8" >> /etc/locale.gen
        generated=1
    fi
done
[ "$generated" = 0 ] || locale-gen
echo "setup: toolchain and Wine bench ready"
