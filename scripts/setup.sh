#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and testing Pellar, and cross-builds the
# JPEG library into the build folder; does nothing when everything is present.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLAR_BUILD:-$root/build}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

packages=(
    cmake ninja-build make python3
    g++-mingw-w64-i686-posix mingw-w64-tools
    wine wine32:i386 xvfb imagemagick tinyproxy
    clang libclang-rt-14-dev googletest
    dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo dpkg --add-architecture i386
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The JPEG library (decompression of the splash picture): Debian's libjpeg-turbo source package,
# cross-built as a static library into <build>/deps/libjpeg, where CMake looks for it.
# Built for size like the programs: the library's few messages go through the system's C library
# (MinGW's own C99 printf and scanf would add some 30 KB), and it reads no environment variable.
# A library built with other options is built again.
jpeg=$build/deps/libjpeg
jpeg_options="-DCMAKE_BUILD_TYPE=MinSizeRel -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF"
jpeg_cflags="-ffunction-sections -fdata-sections -D__USE_MINGW_ANSI_STDIO=0 -DNO_GETENV"
jpeg_stamp="$jpeg_options $jpeg_cflags"
if [ ! -f "$jpeg/lib/libjpeg.a" ] || [ ! -f "$jpeg/include/jpeglib.h" ] ||
    [ "$(cat "$jpeg/build-options" 2>/dev/null)" != "$jpeg_stamp" ]; then
    echo "setup: building the JPEG library into $jpeg"
    sources=/etc/apt/sources.list.d/debian.sources
    if [ -f "$sources" ] && ! grep -q '^Types:.*deb-src' "$sources"; then
        $sudo sed -i 's/^Types: deb$/Types: deb deb-src/' "$sources"
        $sudo apt-get update -qq
    fi
    work=$build/deps/src
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && apt-get source -qq libjpeg-turbo >/dev/null 2>&1) || {
        # A machine whose package lists predate deb-src: read them once more and try again.
        $sudo apt-get update -qq
        (cd "$work" && apt-get source -qq libjpeg-turbo >/dev/null)
    }
    src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
    [ -n "$src" ] || { echo "setup: no libjpeg-turbo source in $work" >&2; exit 1; }
    # Installed beside the final folder and moved into place, so a broken run leaves nothing
    # that the check above would take for a finished library.
    rm -rf "$jpeg.part"
    # shellcheck disable=SC2086 # the options are words
    cmake -S "$src" -B "$work/build" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_INSTALL_PREFIX="$jpeg.part" \
        $jpeg_options -DCMAKE_C_FLAGS="$jpeg_cflags" >/dev/null
    cmake --build "$work/build" -j 4 >/dev/null
    cmake --install "$work/build" >/dev/null
    echo "$jpeg_stamp" > "$jpeg.part/build-options"
    rm -rf "$jpeg"
    mv "$jpeg.part" "$jpeg"
    rm -rf "$work"
fi
