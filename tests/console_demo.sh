#!/usr/bin/env bash
# Shows the console demo under Wine and takes a screenshot of the screen when the demo says it has
# settled; the demo ends once told that the screenshot is taken.
# Usage: console_demo.sh <build folder> <console_demo.exe> <screenshot.png>
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/wine-env.sh" "$1"
pellar_wine_up || exit 1
exe=$2
shot=$3
marker=console_demo.ready
rm -f "$marker" "$marker.taken" "$shot"
wine "$exe" --shot "$marker" &
demo=$!
for _ in $(seq 1 450); do
    [ -f "$marker" ] && break
    kill -0 "$demo" 2>/dev/null || break
    sleep 0.1
done
status=0
if [ -f "$marker" ]; then
    import -window root "$shot" || status=1
    touch "$marker.taken"
else
    echo "console_demo: the demo never got ready" >&2
    status=1
    kill "$demo" 2>/dev/null
fi
wait "$demo" || status=1
rm -f "$marker" "$marker.taken"
[ $status -eq 0 ] && echo "screenshot: $shot"
exit $status
