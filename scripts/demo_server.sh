# The stand-in update server of the demonstrations, sourced by scripts/run.sh and
# scripts/installer_demo.sh (which define `say`): a demo account with a group of two hosts and two
# stand-alone hosts on 127.0.0.1:8245, each request shown as it arrives. Sets server_pid.
demo_user="demo@example.org"
demo_password="demo-pass"
demo_hosts="#,home.example.org|office,pc1.example.org|office,pc2.example.org|#,nas.example.org|"
server_pid=""
source "$(dirname "${BASH_SOURCE[0]}")/../tools/update_server_start.sh"

start_demo_server() {  # folder for its configuration and record
    cat >"$1/config.json" <<EOF
{
 "username": "$demo_user",
 "password": "$demo_password",
 "hosts": "$demo_hosts",
 "echo": "192.0.2.10"
}
EOF
    if ! start_update_server "$1" 8245 --show; then
        echo "demo: the stand-in server could not listen on 127.0.0.1:8245 (is the port in use?)" >&2
        return 1
    fi
    say "stand-in update server on 127.0.0.1:8245 (account $demo_user, hosts in $1/config.json)"
}

stop_demo_server() {
    [ -n "$server_pid" ] || return 0
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    server_pid=""
    say "stand-in server stopped"
}
