#!/usr/bin/env bash
# Pellar's benchmark: builds what it needs in the build folder, starts the stand-in update server
# on 127.0.0.1:8245 and measures, in the build's Wine prefix, the reaction of the service and of
# the window program to a new address, the log console's speed beside a RichEdit control, and the
# idle memory, processor time and stripped size of Pellar20.exe (tools/bench/bench.py says how).
# It prints one line per figure with its method below; a measurement, not a test: it exits 0
# whether or not the targets are met (1 only when it could not build or start). It takes about
# twenty minutes, most of them the RichEdit control's share of the console's 10,000 lines
# (PELLAR_BENCH_CONSOLE_LINES sets another count). Nothing but 127.0.0.1 is contacted: the
# keep-alive option stays off.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLAR_BUILD:-$root/build}

"$root/scripts/setup.sh" || exit 1
cmake -S "$root" -B "$build/win" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build/win" -j "$(nproc)" --target Pellar20 service_tool window_driver \
    console_bench idle_program process_probe >/dev/null || exit 1
program="$build/win/client/Pellar20.exe"
[ -f "$program" ] || { echo "bench: Pellar20.exe was not built" >&2; exit 1; }

source "$root/scripts/wine-env.sh" "$build/win"
work="$build/bench"
rm -rf "$work"
mkdir -p "$work"

server_pid=""
finish() {
    trap - EXIT INT TERM
    # A service left by an interrupted run would start again with the prefix.
    wine "$build/win/tests/service_tool.exe" remove >/dev/null 2>&1
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
    fi
    pellar_wine_down
}
trap finish EXIT
trap 'exit 130' INT TERM

pellar_wine_up || exit 1
bench=("$root/tools/bench/bench.py" "$build/win" "$program" "$build/win/tools/bench" "$build/win/tests" "$work")
echo "Pellar benchmark, $(git -C "$root" log -1 --format='%h %s' 2>/dev/null | cut -c1-80), $(date '+%Y-%m-%d %H:%M')"
# The console needs no server: it goes first, so that the server's port is taken the shorter time.
python3 "${bench[0]}" console "${bench[@]:1}"
source "$root/tools/update_server_start.sh"
if ! start_update_server "$work" 8245 2>"$work/server.err"; then
    echo "bench: the stand-in server could not listen on 127.0.0.1:8245" >&2
    cat "$work/server.err" >&2
    exit 1
fi
export PELLAR_SERVER_HOST=127.0.0.1 PELLAR_SERVER_PORT=$server_port
export PELLAR_SERVER_CONFIG="$work/config.json" PELLAR_SERVER_RECORD="$work/requests.jsonl"
export PELLAR_SERVER_CONTROL="http://127.0.0.1:$server_port/control"

python3 "${bench[0]}" report "${bench[@]:1}" 2>&1 | tee "$work/figures.txt"
exit 0
