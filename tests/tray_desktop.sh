#!/usr/bin/env bash
# Runs the tray icon's desktop test inside a Wine desktop with a notification area
# (desktop_run.sh, which judges the report and how the program ended) and takes the screenshots
# it asks for (tray_shown.png, tray_menu.png in the working folder).
# Usage (as a test's wrapper): tray_desktop.sh <wine-run.sh> <build folder> <test program> [args...]
set -u
run=$1 build=$2
source "$(dirname "$run")/wine-env.sh" "$build"
pellar_wine_up || exit 1
here=$(pwd)
export PELLAR_TRAY_MARKERS=$here
rm -f "$here"/tray_shown "$here"/tray_shot_taken "$here"/menu_shown "$here"/menu_shot_taken \
    "$here"/tray_shown.png "$here"/tray_menu.png

"$(dirname "$0")/desktop_run.sh" "$@" &
desktop=$!

# Answers each stage with a screenshot; gives up when the program has ended.
shoot() {
    local reached=$1 answer=$2 picture=$3
    local i
    for i in $(seq 1 300); do
        if [ -e "$here/$reached" ]; then
            import -window root "$here/$picture"
            touch "$here/$answer"
            return 0
        fi
        kill -0 "$desktop" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
shoot tray_shown tray_shot_taken tray_shown.png
shoot menu_shown menu_shot_taken tray_menu.png

wait "$desktop" || exit 1
[ -s "$here/tray_shown.png" ] && [ -s "$here/tray_menu.png" ] || { echo "tray_desktop: screenshots missing"; exit 1; }
echo "tray_desktop: passed; screenshots tray_shown.png and tray_menu.png in $here"
