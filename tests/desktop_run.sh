#!/usr/bin/env bash
# Runs a Windows test program inside a Wine desktop of its own and passes on its result. In the
# desktop, windows have frames, take the focus and the keyboard as on Windows, and go away at
# once (on a bare X screen Wine waits two seconds for every top-level window that hides).
# Usage (as a test's wrapper): desktop_run.sh <wine-run.sh> <build folder> <test program> [args...]
# The run passes only with a green GoogleTest report and a clean end: exit status 0 once the
# program has wholly ended (after main returned and its static objects were destroyed).
set -u
run=$1 build=$2 program=$3
shift 3
source "$(dirname "$run")/wine-env.sh" "$build"
pellar_wine_up || exit 1
name=$(basename "$program" .exe)
here=$(pwd)
xml="$here/$name.xml"
out="$here/$name.out"
ended="$here/$name.status"
launcher="$pellar_build/tests/desktop_launcher.exe"
[ -f "$launcher" ] || { echo "$name: $launcher is missing: build the desktop_launcher target"; exit 1; }
rm -f "$xml" "$out" "$ended"
windows_path() { local path=${1//\//\\}; echo "Z:$path"; }
# The desktop passes neither the exit status nor a pipe on: the report comes back in a file, and
# the launcher that the desktop starts waits for the program and writes its exit status to one.
PELLAR_EXIT_STATUS=$(windows_path "$ended") wine explorer "/desktop=$name,1024x768" \
    "$launcher" "$program" "--gtest_output=xml:$(windows_path "$xml")" "$@" </dev/null >"$out" 2>&1
cat "$out"

status=""
[ -s "$ended" ] && read -r status <"$ended"
case "$status" in
    "") end="the program's exit status never came back" ;;
    0) end="" ;;
    *) end="the program ended with exit status $status ($(printf '0x%08X' "$status"))" ;;
esac
fail() {
    echo "$name: $1${end:+; $end}"
    exit 1
}
[ -s "$xml" ] || fail "the test wrote no result"
grep -q '<testsuites [^>]*failures="0"[^>]*errors="0"' "$xml" || fail "failed"
grep -q '<testsuites [^>]*tests="0"' "$xml" && fail "nothing ran"
[ -z "$end" ] || fail "the report is green but the program did not end cleanly"
exit 0
