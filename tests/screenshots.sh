#!/usr/bin/env bash
# Runs a window test and takes the screenshots it asks for: for each <name>.request that the test
# writes in the working folder (a geometry WxH+X+Y of the screen), it saves that part of the
# screen as <name>.png and answers with <name>.taken.
# Usage (as a test's wrapper): screenshots.sh <wine-run.sh> <build folder> <test program> [args...]
set -u
run=$1 build=$2
source "$(dirname "$run")/wine-env.sh" "$build"
pellar_wine_up || exit 1
here=$(pwd)
rm -f "$here"/*.request "$here"/*.taken
export PELLAR_SHOTS=1

"$@" &
test_pid=$!
while kill -0 "$test_pid" 2>/dev/null; do
    for request in "$here"/*.request; do
        [ -e "$request" ] || continue
        name=${request%.request}
        if import -window root -crop "$(cat "$request")" +repage "$name.png"; then
            echo "screenshot: $name.png"
        fi
        rm -f "$request"
        touch "$name.taken"
    done
    sleep 0.1
done
wait "$test_pid"
