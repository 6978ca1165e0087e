#!/usr/bin/env bash
# The desktop wrappers judge a run by its report and by how the program ended: a program whose
# one test passes must pass when it ends cleanly, and fail, saying why, when it crashes in a
# destructor after its report or returns a non-zero status.
# Usage: desktop_run_test.sh <wine-run.sh> <build folder> <end_probe.exe>
set -u
run=$1 build=$2 probe=$3
tests=$(cd "$(dirname "$0")" && pwd)
failures=0

# <wrapper> <how the probe ends> <expected wrapper status> <text its output must hold>
check() {
    local wrapper=$1 end=$2 expected=$3 text=$4 output status
    output=$("$tests/$wrapper" "$run" "$build" "$probe" "$end" 2>&1)
    status=$?
    if [ "$status" -ne "$expected" ] || ! grep -qF -- "$text" <<<"$output"; then
        echo "FAIL: $wrapper with a probe that ends '$end': status $status, want $expected and \"$text\" in:"
        sed 's/^/    /' <<<"$output"
        failures=$((failures + 1))
    else
        echo "ok: $wrapper with a probe that ends '$end': $(tail -n 1 <<<"$output")"
    fi
}

check desktop_run.sh clean 0 "[  PASSED  ] 1 test."
check desktop_run.sh crash 1 "end_probe: the report is green but the program did not end cleanly; the program ended with exit status 3221225477 (0xC0000005)"
check desktop_run.sh status 1 "end_probe: the report is green but the program did not end cleanly; the program ended with exit status 3 (0x00000003)"
# The wrappers that run their program in a desktop do it through desktop_run.sh and pass its
# verdict on.
PELLAR_DESKTOP=1 check screenshots.sh clean 0 "[  PASSED  ] 1 test."
PELLAR_DESKTOP=1 check screenshots.sh crash 1 "end_probe: the report is green but the program did not end cleanly"
check tray_desktop.sh crash 1 "end_probe: the report is green but the program did not end cleanly"
exit $((failures > 0))
