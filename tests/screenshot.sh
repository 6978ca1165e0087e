#!/usr/bin/env bash
# Runs a window test and photographs the screen whenever it asks: the test writes <name>.shoot in
# its working folder and waits; this script takes <name>.png of the whole screen and answers with
# <name>.shot. The test's exit status is the script's.
# Usage (as a test's wrapper): screenshot.sh <wine-run.sh> <build folder> <test program> [args...]
set -u
source "$(dirname "$1")/wine-env.sh" "$2"
pellar_wine_up || exit 1
here=$(pwd)
rm -f "$here"/*.shoot "$here"/*.shot
export PELLAR_SCREENSHOTS=1
"$@" &
test_pid=$!
while kill -0 "$test_pid" 2>/dev/null; do
    for request in "$here"/*.shoot; do
        [ -e "$request" ] || continue
        name=$(basename "$request" .shoot)
        import -window root "$here/$name.png" && echo "screenshot: $here/$name.png"
        rm -f "$request"
        touch "$here/$name.shot"
    done
    sleep 0.1
done
wait "$test_pid"
