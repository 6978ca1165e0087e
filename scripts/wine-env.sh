# Sourced by the scripts: the Wine prefix, wineserver and X screen of one build folder.
# Usage: source scripts/wine-env.sh <build folder>; then pellar_wine_up / pellar_wine_down.

pellar_build=$(cd "$1" && pwd)
export WINEPREFIX="$pellar_build/wineprefix"
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No desktop files for shortcuts, no offer to install Mono or Gecko and no debugger on a crash:
# each would hang a headless run.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;winedbg.exe=d;mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

pellar_xvfb_display_file="$pellar_build/xvfb.display"

# Starts Xvfb on the first free display number and records it with its pid.
pellar_xvfb_up() {
    if [ -f "$pellar_xvfb_display_file" ]; then
        read -r display pid < "$pellar_xvfb_display_file"
        if kill -0 "$pid" 2>/dev/null; then
            export DISPLAY=":$display"
            return 0
        fi
    fi
    local n
    for n in $(seq 90 190); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        setsid Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 9>&- &
        local pid=$!
        local i
        for i in $(seq 1 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then
            echo "$n $pid" > "$pellar_xvfb_display_file"
            export DISPLAY=":$n"
            return 0
        fi
    done
    echo "wine-env: no free X display for Xvfb" >&2
    return 1
}

# Boots the prefix once, keeps its wineserver alive and gives it a screen. Safe to call from
# parallel test processes: one of them does the work under a lock, the others wait.
pellar_wine_up() {
    mkdir -p "$pellar_build"
    (
        flock -w 600 9 || { echo "wine-env: the prefix lock stays taken" >&2; exit 1; }
        pellar_xvfb_up || exit 1
        if [ ! -f "$WINEPREFIX/.pellar-booted" ]; then
            wineboot -i </dev/null >/dev/null 2>&1 9>&-
            wineserver -w 9>&-
            touch "$WINEPREFIX/.pellar-booted"
        fi
        # Nothing started here may keep the lock's descriptor, or every later caller waits for ever.
        # wineserver -p answers 0 when it started a persistent server, 2 when one already runs.
        if setsid wineserver -p </dev/null >/dev/null 2>&1 9>&-; then
            # The prefix's long-lived processes (services.exe and friends) must not inherit the
            # pipe of a captured test, or that test never sees the end of its output.
            setsid wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
        fi
    ) 9>"$pellar_build/wine.lock" || return 1
    read -r display _ < "$pellar_xvfb_display_file"
    export DISPLAY=":$display"
}

pellar_wine_down() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    if [ -f "$pellar_xvfb_display_file" ]; then
        read -r _ pid < "$pellar_xvfb_display_file"
        kill "$pid" 2>/dev/null
        rm -f "$pellar_xvfb_display_file"
    fi
}
