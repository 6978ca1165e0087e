#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and testing Pellar; does nothing when
# everything is present.
set -euo pipefail

packages=(
    cmake ninja-build make python3
    g++-mingw-w64-i686-posix mingw-w64-tools
    wine wine32:i386 xvfb imagemagick tinyproxy
    clang libclang-rt-14-dev googletest
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo dpkg --add-architecture i386
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
