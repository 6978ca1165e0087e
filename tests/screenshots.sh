#!/usr/bin/env bash
# Runs a window test and takes the screenshots it asks for (tests/screen_shot.h): the test puts
# "<name>.want" into the folder PELLAR_SHOTS, holding the part of the screen as an X geometry
# (WxH+X+Y); the script writes "<name>.png" beside it and removes the request.
# Usage (as a test's wrapper): screenshots.sh <wine-run.sh> <build folder> <test program> [arguments]
# With PELLAR_DESKTOP set, the test runs inside a Wine desktop of its own (desktop_run.sh), which
# fills the X screen: its windows have frames and their places on it are the X screen's.
# The result is the program's exit status, or desktop_run.sh's verdict on the desktop run.
set -u
run=$1 build=$2
source "$(dirname "$run")/wine-env.sh" "$build"
pellar_wine_up || exit 1
here=$(pwd)
export PELLAR_SHOTS=$here
rm -f "$here"/*.want

if [ -n "${PELLAR_DESKTOP:-}" ]; then
    "$(dirname "$0")/desktop_run.sh" "$@" &
else
    "$@" &
fi
program=$!

serve() {
    local want name geometry
    for want in "$here"/*.want; do
        [ -e "$want" ] || continue
        name=${want%.want}
        geometry=$(cat "$want")
        import -window root -crop "$geometry" +repage "png:$name.part" && mv "$name.part" "$name.png"
        rm -f "$want"
        echo "screenshot: $name.png"
    done
}
while kill -0 "$program" 2>/dev/null; do
    serve
    sleep 0.1
done
wait "$program"
