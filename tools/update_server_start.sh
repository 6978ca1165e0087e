# Sourced by the scripts that run the stand-in update server.
# start_update_server <folder> <port> [server options...]
#   Starts tools/update_server.py in the background on 127.0.0.1:<port> (0: a free port) with the
#   folder's config.json (created with the defaults when missing), requests.jsonl as its record
#   and a port file, and waits until it listens. Sets server_pid and server_port; returns 1, with
#   server_pid empty, when the server could not start.
#   The client's fixed port is one per network namespace: a second build folder's tests (or the
#   demonstration) in the same namespace wait for it under a lock held as long as the calling shell
#   lives, instead of failing to listen.
start_update_server() {
    local folder=$1 port=$2
    shift 2
    if [ "$port" = 8245 ] && [ -z "${pellar_port_lock_fd:-}" ]; then
        local namespace
        namespace=$(readlink /proc/self/ns/net 2>/dev/null | tr -cd '0-9')
        exec {pellar_port_lock_fd}>"${TMPDIR:-/tmp}/pellar-port-8245${namespace:+-net$namespace}.lock"
        flock -w 1800 "$pellar_port_lock_fd" || { echo "update_server_start: port 8245 stays taken" >&2; return 1; }
    fi
    rm -f "$folder/port"
    python3 -u "$(dirname "${BASH_SOURCE[0]}")/update_server.py" --port "$port" --config "$folder/config.json" \
        --record "$folder/requests.jsonl" --port-file "$folder/port" "$@" </dev/null &
    server_pid=$!
    local _
    for _ in $(seq 1 100); do
        [ -s "$folder/port" ] && break
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ ! -s "$folder/port" ]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
        server_pid=""
        return 1
    fi
    read -r server_port < "$folder/port"
}
