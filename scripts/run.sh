#!/usr/bin/env bash
# Sets up what is missing, builds Pellar and runs its main job under Wine against the stand-in
# update server on 127.0.0.1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLAR_BUILD:-$root/build}

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build/win" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build/win" -j "$(nproc)"

echo "run: the update service and its demonstration against the stand-in server are not built yet;"
echo "run: this command builds what exists so far."
