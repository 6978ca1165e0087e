#!/usr/bin/env bash
# Runs a Windows test program inside a Wine desktop of its own and passes on its result. In the
# desktop, windows have frames, take the focus and the keyboard as on Windows, and go away at
# once (on a bare X screen Wine waits two seconds for every top-level window that hides).
# Usage (as a test's wrapper): desktop_run.sh <wine-run.sh> <build folder> <test program> [args...]
set -u
run=$1 build=$2 program=$3
shift 3
source "$(dirname "$run")/wine-env.sh" "$build"
pellar_wine_up || exit 1
name=$(basename "$program" .exe)
here=$(pwd)
xml="$here/$name.xml"
out="$here/$name.out"
rm -f "$xml" "$out"
# The desktop passes neither the exit status nor a pipe on: the result comes back in a file.
wine explorer "/desktop=$name,1024x768" "$program" "--gtest_output=xml:Z:${xml//\//\\}" "$@" </dev/null >"$out" 2>&1
cat "$out"
[ -s "$xml" ] || { echo "$name: the test wrote no result"; exit 1; }
grep -q '<testsuites [^>]*failures="0"[^>]*errors="0"' "$xml" || { echo "$name: failed"; exit 1; }
grep -q '<testsuites [^>]*tests="0"' "$xml" && { echo "$name: nothing ran"; exit 1; }
exit 0
