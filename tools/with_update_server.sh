#!/usr/bin/env bash
# Runs a command beside the stand-in update server on 127.0.0.1 and stops the server afterwards.
# Usage: tools/with_update_server.sh [--port N] [--config FILE] [--] command [arguments...]
#   --port N      the port to serve (default 8245, the client's fixed one; 0 takes a free port)
#   --config FILE a JSON configuration to start from (copied: the original is never changed)
# The command sees (Wine hands these to Windows programs; a Unix path P reads as Z:P there):
#   PELLAR_SERVER_HOST     127.0.0.1
#   PELLAR_SERVER_PORT     the port served
#   PELLAR_SERVER_CONFIG   the live configuration file (edit it, or use the control address)
#   PELLAR_SERVER_RECORD   the record file: one JSON line per request
#   PELLAR_SERVER_CONTROL  http://127.0.0.1:<port>/control
# Exits with the command's status, or 125 when the server could not start.
set -u
here=$(cd "$(dirname "$0")" && pwd)
port=8245
config=""
while [ $# -gt 0 ]; do
    case "$1" in
        --port) port=$2; shift 2 ;;
        --config) config=$2; shift 2 ;;
        --) shift; break ;;
        *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "with_update_server: no command given" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/pellar-server.XXXXXX")
server_pid=""
stop_server() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
        server_pid=""
    fi
    rm -rf "$work"
}
trap stop_server EXIT
trap 'exit 130' INT TERM

if [ -n "$config" ]; then
    cp "$config" "$work/config.json" || exit 125
fi
source "$here/update_server_start.sh"
if ! start_update_server "$work" "$port" 2>"$work/server.err"; then
    echo "with_update_server: the stand-in server did not start on 127.0.0.1:$port" >&2
    cat "$work/server.err" >&2
    exit 125
fi
served=$server_port

export PELLAR_SERVER_HOST=127.0.0.1
export PELLAR_SERVER_PORT=$served
export PELLAR_SERVER_CONFIG="$work/config.json"
export PELLAR_SERVER_RECORD="$work/requests.jsonl"
export PELLAR_SERVER_CONTROL="http://127.0.0.1:$served/control"
"$@"
status=$?
if [ $status -ne 0 ] && [ -s "$work/server.err" ]; then
    echo "with_update_server: the server said:" >&2
    cat "$work/server.err" >&2
fi
exit $status
