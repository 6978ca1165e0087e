#!/usr/bin/env bash
# Runs a command beside a real tinyproxy on a free 127.0.0.1 port that asks for Basic
# authentication, with a configuration of its own in a temporary folder. Exports
# PELLAR_PROXY_PORT, PELLAR_PROXY_USER and PELLAR_PROXY_PASS (a fresh password for every run),
# stops the proxy afterwards and returns the command's status.
# Usage: tools/with_tinyproxy.sh <command...>
set -u
dir=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

PELLAR_PROXY_USER=pellar
PELLAR_PROXY_PASS=$(python3 -c 'import secrets; print(secrets.token_urlsafe(12))')
export PELLAR_PROXY_USER PELLAR_PROXY_PASS

# A port found free can be taken again before tinyproxy binds it: try a few.
for _ in 1 2 3 4 5; do
    port=$(free_port)
    cat > "$dir/tinyproxy.conf" <<CONF
Port $port
Listen 127.0.0.1
Timeout 60
MaxClients 20
Allow 127.0.0.1
BasicAuth $PELLAR_PROXY_USER $PELLAR_PROXY_PASS
LogFile "$dir/tinyproxy.log"
LogLevel Info
CONF
    if [ "$(id -u)" -eq 0 ]; then
        # As root tinyproxy drops to this user after binding; it must be able to write its log.
        echo "User nobody" >> "$dir/tinyproxy.conf"
        echo "Group nogroup" >> "$dir/tinyproxy.conf"
        chmod 755 "$dir"
        touch "$dir/tinyproxy.log"
        chown nobody:nogroup "$dir/tinyproxy.log"
    fi
    tinyproxy -d -c "$dir/tinyproxy.conf" >"$dir/stdout" 2>&1 &
    pid=$!
    for _ in $(seq 1 50); do
        python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $port), 0.2)" \
            2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        PELLAR_PROXY_PORT=$port
        export PELLAR_PROXY_PORT
        "$@"
        exit $?
    fi
    wait "$pid" 2>/dev/null
    pid=""
done
echo "with_tinyproxy: tinyproxy did not start:" >&2
cat "$dir/stdout" "$dir/tinyproxy.log" >&2 2>/dev/null
exit 1
