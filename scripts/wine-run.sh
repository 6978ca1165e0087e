#!/usr/bin/env bash
# Runs a Windows program in a build folder's own Wine prefix (the test runner's emulator).
# Usage: scripts/wine-run.sh <build folder> <program.exe> [arguments...]
set -u
here=$(dirname "$0")
source "$here/wine-env.sh" "$1"
shift
pellar_wine_up || exit 1
exec wine "$@"
