#!/usr/bin/env bash
# Runs a Windows program in a build folder's own Wine prefix (the test runner's emulator).
# Usage: scripts/wine-run.sh <build folder> <program.exe> [arguments...]
set -u
here=$(dirname "$0")
source "$here/wine-env.sh" "$1"
shift
pellar_wine_up || exit 1
# The program's output goes through a file: processes that Wine starts on its behalf (the
# desktop process, services) inherit its standard handles and outlive it, and would hold the
# test runner's pipe open until they end.
out=$(mktemp "$pellar_build/wine-run.XXXXXX")
trap 'rm -f "$out"' EXIT
wine "$@" >"$out" 2>&1 </dev/null
status=$?
cat "$out"
exit $status
