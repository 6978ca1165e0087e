#!/usr/bin/env bash
# Pellar's main job, shown. Sets up and builds what is missing, starts the stand-in update server
# on 127.0.0.1:8245 with a demo account (a group of two hosts and two stand-alone hosts), stores
# the settings that the program reads in the project's Wine prefix, and runs one of:
#   scripts/run.sh              the window program (Pellar20.exe) in a Wine desktop window, on your
#                               screen when $DISPLAY is reachable, else on a virtual one (Xvfb); its
#                               log is echoed here; at the end a screenshot of the main window
#   scripts/run.sh --service    the NT service (Pellar20.exe -service) and its log
#   scripts/run.sh --installer  scripts/installer_demo.sh
# Every request that reaches the server is echoed too. Half-way the address that the server echoes
# changes, so the next check updates the hosts again. It stops on its own after about a minute, or
# on Ctrl-C: the program or service is ended, the server stopped, the prefix's wineserver and Xvfb
# ended. Nothing but 127.0.0.1 is contacted: the keep-alive option stays off.
#   PELLAR_DEMO_SECONDS  length of the demonstration (default 60)
#   PELLAR_DEMO_SHOT     where the window program's screenshot goes (default <build>/demo/main-window.png)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLAR_BUILD:-$root/build}
seconds=${PELLAR_DEMO_SECONDS:-60}
helpers="$build/win/tests"

usage() {
    cat <<'EOF'
Usage: scripts/run.sh [--service | --installer | --help]
  (no option)  the window program: its main window with the host list and log console, against
               the stand-in update server on 127.0.0.1:8245; the log is echoed here, and a
               screenshot of the main window is written at the end (its path is printed)
  --service    the NT service mode: Pellar20.exe -service installed and started in the Wine
               prefix, its Service.log echoed here
  --installer  the installer's demonstration (scripts/installer_demo.sh)
  --help       this text
PELLAR_DEMO_SECONDS sets the length (default 60); PELLAR_DEMO_SHOT the screenshot's path.
EOF
}

mode=window
case "${1:-}" in
    "") ;;
    --service) mode=service ;;
    --installer) mode=installer ;;
    -h | --help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
esac
if [ "$mode" = installer ]; then
    demo="$root/scripts/installer_demo.sh"
    if [ ! -f "$demo" ]; then
        echo "run: the installer's demonstration (scripts/installer_demo.sh) is not in this tree" >&2
        exit 1
    fi
    exec bash "$demo" "${@:2}"
fi
[ $# -le 1 ] || { usage >&2; exit 2; }

say() { printf 'demo: %s\n' "$*"; }

# The user's own screen when one answers; it has to be known before the prefix sets its own.
user_screen=""
if [ "$mode" = window ] && [ -n "${DISPLAY:-}" ]; then
    if command -v xdpyinfo >/dev/null 2>&1; then
        timeout 10 xdpyinfo >/dev/null 2>&1 && user_screen=$DISPLAY
    else
        timeout 10 import -window root -crop 1x1+0+0 png:- >/dev/null 2>&1 && user_screen=$DISPLAY
    fi
fi

"$root/scripts/setup.sh" || exit 1
cmake -S "$root" -B "$build/win" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build/win" -j "$(nproc)" --target Pellar20 service_tool window_driver || exit 1
program=$(find "$build/win" -name Pellar20.exe -not -path "*/wineprefix/*" | head -n 1)
[ -n "$program" ] || { echo "run: Pellar20.exe was not built" >&2; exit 1; }

source "$root/scripts/wine-env.sh" "$build/win"
work="$build/demo"
rm -rf "$work"
mkdir -p "$work"
shot=$(realpath -m "${PELLAR_DEMO_SHOT:-$work/main-window.png}")
folder_name="Orvane Pellar Demo"
folder="$WINEPREFIX/drive_c/Program Files/$folder_name"
key='HKLM\Software\Halvorn\Pellar'
desktop=pellardemo
main_window='{"class": "TPellar"}'

source "$root/scripts/demo_server.sh"
tail_pid=""
desktop_pid=""
service_installed=0
finish() {
    trap - EXIT INT TERM
    say "stopping"
    if [ "$service_installed" = 1 ]; then
        wine "$helpers/service_tool.exe" remove >/dev/null 2>&1 && say "service stopped and deleted"
        sleep 1  # the log's last lines
    fi
    if [ -n "$desktop_pid" ] && kill -0 "$desktop_pid" 2>/dev/null; then
        # The message that the installer and the service send: end at once, dialogs included.
        window send 12189 >/dev/null 2>&1
        for _ in $(seq 1 100); do
            kill -0 "$desktop_pid" 2>/dev/null || break
            sleep 0.1
        done
        say "window program ended"
    fi
    [ -n "$tail_pid" ] && kill "$tail_pid" 2>/dev/null && wait "$tail_pid" 2>/dev/null
    stop_demo_server
    pellar_wine_down
    say "wineserver and Xvfb ended"
}
trap finish EXIT
trap 'exit 130' INT TERM

# The main window through the window driver of the tests, on the screen that the program uses:
#   window shot <png>     waits until the main window shows and has painted, then photographs it
#   window send <message> sends the main window a message
window() {
    python3 - "$root/tests" "$build/win" "$desktop" "$main_window" "$@" <<'EOF'
import json, os, sys
sys.path.insert(0, sys.argv[1])
from window_driver import WineDesktop
build, name, main, command, argument = sys.argv[2], sys.argv[3], json.loads(sys.argv[4]), sys.argv[5], sys.argv[6]
desktop = WineDesktop(build, name)
desktop.env["DISPLAY"] = os.environ["DISPLAY"]
driver = desktop.driver()
if command == "shot":
    driver.wait_window(main, timeout_ms=30000)
    desktop.screenshot(argument, main)
else:
    driver.send(main, int(argument), timeout_ms=10000)
EOF
}

# Log lines as the console shows them: mark-up tags dropped.
console_text() {
    sed -u -E 's/<img[^>]*> //g; s/<[^>]*>//g; s/&lt;/</g; s/&gt;/>/g; s/&amp;/\&/g; s/\r$//; s/^/log:    /'
}

start_demo_server "$work" || exit 1

pellar_wine_up || exit 1

# The settings that the window program stores: the account, its host list and the ticked rows;
# the update server and web pages on 127.0.0.1; the address re-checked every 15 s for the demo.
wine reg delete "$key" /f >/dev/null 2>&1
reg() { wine reg add "$key" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1; }
reg ServerHost REG_SZ 127.0.0.1
reg WebHost REG_SZ 127.0.0.1
reg Username REG_SZ "$demo_user"
reg Hosts REG_SZ "$demo_hosts"
reg Checked REG_SZ "office|home.example.org|nas.example.org|"
reg ExternalUpdate REG_SZ 15000
reg StayOnline REG_DWORD 0
wine "$helpers/service_tool.exe" secret Password "$demo_password" || exit 1

wine "$helpers/service_tool.exe" remove >/dev/null 2>&1
rm -rf "$folder"
mkdir -p "$folder"
cp "$program" "$folder/Pellar20.exe"

if [ "$mode" = service ]; then
    : >"$folder/Service.log"
    tail -n +1 -F "$folder/Service.log" 2>/dev/null > >(console_text) &
    tail_pid=$!
    wine "$helpers/service_tool.exe" install "\"C:\\Program Files\\$folder_name\\Pellar20.exe\" -service" || exit 1
    service_installed=1
    wine "$helpers/service_tool.exe" start || { echo "run: the service did not start" >&2; exit 1; }
    say "service OrvanePellarService started from C:\\Program Files\\$folder_name\\Pellar20.exe"
else
    # Straight to the main window: no splash screen, shown rather than hidden in the tray, and an
    # empty unlock password stored (a missing one makes the program drop the stored account).
    reg DisplaySplash REG_DWORD 0
    reg Hidden REG_DWORD 0
    wine "$helpers/service_tool.exe" secret TrayPassword "" || exit 1
    [ -n "$user_screen" ] && export DISPLAY=$user_screen
    # The window program logs to "Pellar - <Windows user>.log" beside itself, made at its start.
    (
        while ! compgen -G "$folder/Pellar - *.log" >/dev/null; do sleep 0.2; done
        exec tail -n +1 -F "$folder"/Pellar\ -\ *.log 2>/dev/null
    ) > >(console_text) &
    tail_pid=$!
    wine explorer "/desktop=$desktop,1024x768" "C:\\Program Files\\$folder_name\\Pellar20.exe" \
        </dev/null >"$work/program.out" 2>&1 &
    desktop_pid=$!
    if [ -n "$user_screen" ]; then
        say "window program started in a Wine desktop window on your screen ($user_screen)"
    else
        say "window program started in a Wine desktop on a virtual screen ($DISPLAY; no display of yours answered)"
    fi
fi

half=$((seconds / 2))
sleep "$half"
say "the address that the server sees changes to 192.0.2.20"
python3 "$root/tools/update_server.py" control --url "http://127.0.0.1:8245/control" echo=192.0.2.20 >/dev/null
sleep $((seconds - half))

if [ "$mode" = window ]; then
    if ! kill -0 "$desktop_pid" 2>/dev/null; then
        say "the window program has ended already: no screenshot"
    elif mkdir -p "$(dirname "$shot")" && window shot "$shot" 2>"$work/shot.err"; then
        say "screenshot of the main window: $shot"
    else
        say "no screenshot: the main window is not shown (hidden in the tray?); see $work/shot.err"
    fi
fi
exit 0
