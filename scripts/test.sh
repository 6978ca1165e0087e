#!/usr/bin/env bash
# Sets up what is missing, builds Pellar for Windows and its Windows-free text logic natively
# (with AddressSanitizer and UndefinedBehaviorSanitizer), and runs every test: the Windows tests
# under Wine in the build's own prefix, the native ones directly. Fails when any test fails.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLAR_BUILD:-$root/build}
jobs=$(nproc)

"$root/scripts/setup.sh" || exit 1

set -e
cmake -S "$root" -B "$build/win" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build/win" -j "$jobs"
CC=clang CXX=clang++ cmake -S "$root" -B "$build/native" -G Ninja \
    -DPELLAR_NATIVE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build/native" -j "$jobs"
set +e

source "$root/scripts/wine-env.sh" "$build/win"
trap pellar_wine_down EXIT
pellar_wine_up || exit 1

status=0
echo "== native tests (sanitizers) =="
ctest --test-dir "$build/native" --output-on-failure --no-tests=error -j "$jobs" || status=1
echo "== Windows tests (Wine) =="
ctest --test-dir "$build/win" --output-on-failure --no-tests=error -j "$jobs" || status=1
exit $status
