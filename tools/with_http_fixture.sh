#!/usr/bin/env bash
# Runs a command beside the scripted HTTP test server (tools/http_fixture.py) on a free 127.0.0.1
# port, exported as PELLAR_HTTP_PORT. When PELLAR_PROXY_PORT is set (tools/with_tinyproxy.sh), the
# server also relays a second port to that proxy and records what the proxy receives; that port
# is exported as PELLAR_PROXY_TAP_PORT. Stops the server afterwards and returns the command's status.
# Usage: tools/with_http_fixture.sh <command...>
set -u
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
args=(--port-file "$dir/port")
if [ -n "${PELLAR_PROXY_PORT:-}" ]; then
    args+=(--tap-to "$PELLAR_PROXY_PORT" --tap-port-file "$dir/tap")
fi
python3 "$here/http_fixture.py" "${args[@]}" &
pid=$!
cleanup() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

for _ in $(seq 1 100); do
    [ -s "$dir/port" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "with_http_fixture: the server did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$dir/port" ] || { echo "with_http_fixture: no port from the server" >&2; exit 1; }
PELLAR_HTTP_PORT=$(cat "$dir/port")
export PELLAR_HTTP_PORT
if [ -s "$dir/tap" ]; then
    PELLAR_PROXY_TAP_PORT=$(cat "$dir/tap")
    export PELLAR_PROXY_TAP_PORT
fi
"$@"
