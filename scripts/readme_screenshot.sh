#!/usr/bin/env bash
# Makes the README's picture of the main window (docs/main-window.png) from the real program: runs
# the window program's demonstration (scripts/run.sh) on a virtual screen, whatever $DISPLAY says,
# and keeps its closing screenshot: the demo account's hosts in the list, their updates in the log
# console. Fails unless the hosts were updated again after the address changed half-way, so the
# picture shows that second update.
# Usage: scripts/readme_screenshot.sh [<png>]   (default docs/main-window.png)
#   PELLAR_DEMO_SECONDS  length of the run (default 40)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLAR_BUILD:-$root/build}
picture=$(realpath -m "${1:-$root/docs/main-window.png}")

rm -f "$picture"
env -u DISPLAY PELLAR_DEMO_SECONDS="${PELLAR_DEMO_SECONDS:-40}" PELLAR_DEMO_SHOT="$picture" \
    "$root/scripts/run.sh" || exit 1
[ -s "$picture" ] || { echo "readme_screenshot: no picture was taken" >&2; exit 1; }

PELLAR_SERVER_RECORD="$build/demo/requests.jsonl" python3 - "$root/tests" <<'EOF' || exit 1
import sys
sys.path.insert(0, sys.argv[1])
from server_record import records
requests = records()
changed = [i for i, r in enumerate(requests) if r["path"] == "/ip.php" and r["reply"] == "192.0.2.20"]
if not changed or not any(r["path"] == "/pellarupdate.php" and r["status"] == 200 for r in requests[changed[0]:]):
    sys.exit("readme_screenshot: no update after the address changed; "
             "try again with a longer PELLAR_DEMO_SECONDS")
EOF
echo "readme_screenshot: $picture"
