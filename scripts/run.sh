#!/usr/bin/env bash
# Pellar's main job, shown: sets up and builds what is missing, starts the stand-in update server
# on 127.0.0.1:8245 with a demo account and a few hosts, installs and starts Pellar20.exe as the
# NT service in the project's Wine prefix, and shows the service's log and the requests that reach
# the server while the hosts are updated. Half-way it changes the address that the server echoes,
# so the next update shows. It stops everything on its own after about a minute, or on Ctrl-C:
# the service is stopped and deleted, the server stopped, the prefix's wineserver and Xvfb ended.
# Nothing but 127.0.0.1 is contacted: the keep-alive option stays off.
#   PELLAR_DEMO_SECONDS  length of the demonstration (default 60)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLAR_BUILD:-$root/build}
seconds=${PELLAR_DEMO_SECONDS:-60}
helpers="$build/win/tests"

say() { printf 'demo: %s\n' "$*"; }

"$root/scripts/setup.sh" || exit 1
cmake -S "$root" -B "$build/win" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build/win" -j "$(nproc)" --target Pellar20 service_tool || exit 1
program=$(find "$build/win" -name Pellar20.exe -not -path "*/wineprefix/*" | head -n 1)
[ -n "$program" ] || { echo "run: Pellar20.exe was not built" >&2; exit 1; }

source "$root/scripts/wine-env.sh" "$build/win"
work="$build/demo"
rm -rf "$work"
mkdir -p "$work"
folder_name="Orvane Pellar Demo"
folder="$WINEPREFIX/drive_c/Program Files/$folder_name"
key='HKLM\Software\Halvorn\Pellar'

server_pid=""
tail_pid=""
service_installed=0
finish() {
    trap - EXIT INT TERM
    say "stopping"
    if [ "$service_installed" = 1 ]; then
        wine "$helpers/service_tool.exe" remove >/dev/null 2>&1 && say "service stopped and deleted"
        sleep 1  # the log's last lines
    fi
    [ -n "$tail_pid" ] && kill "$tail_pid" 2>/dev/null && wait "$tail_pid" 2>/dev/null
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
        say "stand-in server stopped"
    fi
    pellar_wine_down
    say "wineserver and Xvfb ended"
}
trap finish EXIT
trap 'exit 130' INT TERM

# The stand-in server: a demo account with a group of two hosts and two stand-alone hosts.
cat >"$work/config.json" <<'EOF'
{
 "username": "demo@example.org",
 "password": "demo-pass",
 "hosts": "#,home.example.org|office,pc1.example.org|office,pc2.example.org|#,nas.example.org|",
 "echo": "192.0.2.10"
}
EOF
source "$root/tools/update_server_start.sh"
if ! start_update_server "$work" 8245 --show; then
    echo "run: the stand-in server could not listen on 127.0.0.1:8245 (is the port in use?)" >&2
    exit 1
fi
say "stand-in update server on 127.0.0.1:8245 (account demo@example.org, hosts in $work/config.json)"

pellar_wine_up || exit 1

# The settings that the window program would have stored: the account, its host list and the
# ticked rows; the update server on 127.0.0.1; the address re-checked every 15 s for the demo.
wine reg delete "$key" /f >/dev/null 2>&1
reg() { wine reg add "$key" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1; }
reg ServerHost REG_SZ 127.0.0.1
reg Username REG_SZ demo@example.org
reg Hosts REG_SZ "#,home.example.org|office,pc1.example.org|office,pc2.example.org|#,nas.example.org|"
reg Checked REG_SZ "office|home.example.org|nas.example.org|"
reg ExternalUpdate REG_SZ 15000
reg StayOnline REG_DWORD 0
wine "$helpers/service_tool.exe" secret Password demo-pass || exit 1

wine "$helpers/service_tool.exe" remove >/dev/null 2>&1
rm -rf "$folder"
mkdir -p "$folder"
cp "$program" "$folder/Pellar20.exe"
: >"$folder/Service.log"
# The log as the console would show it: mark-up tags dropped.
tail -n +1 -F "$folder/Service.log" 2>/dev/null > >(
    sed -u -E 's/<img[^>]*> //g; s/<[^>]*>//g; s/&lt;/</g; s/&amp;/\&/g; s/\r$//; s/^/log:    /') &
tail_pid=$!

wine "$helpers/service_tool.exe" install "\"C:\\Program Files\\$folder_name\\Pellar20.exe\" -service" || exit 1
service_installed=1
wine "$helpers/service_tool.exe" start || { echo "run: the service did not start" >&2; exit 1; }
say "service OrvanePellarService started from C:\\Program Files\\$folder_name\\Pellar20.exe"

half=$((seconds / 2))
sleep "$half"
say "the address that the server sees changes to 192.0.2.20"
python3 "$root/tools/update_server.py" control --url "http://127.0.0.1:8245/control" echo=192.0.2.20 >/dev/null
sleep $((seconds - half))
exit 0
