#!/usr/bin/env bash
# The installer, shown: builds PellarSetup.exe, boots a fresh Wine prefix of its own
# (build/installer-demo/wineprefix), starts the stand-in update server on 127.0.0.1:8245 with a demo
# account, and walks the wizard as a user would: Introduction, Installer Setup, Changes, Copy Files.
# Each page is screenshot into build/installer-demo/ (installer_1_intro.png ... installer_4_finish.png).
# Finish starts the installed client, which finds the demo account already stored and updates its
# hosts (client.png once the build has the main window), and opens the readme (readme.png). The
# client is then ended, with its own message WM_TERMINATEGUI and a wait for its process's end
# (closing its window would only hide it in the tray), the address that the server echoes changes
# to 192.0.2.20, and the installed client runs as the NT service: it finds the new address with a
# check of its own (its own user agent) and updates the hosts. Both requests are shown once the
# service has logged the update's reply, then the service's log ("log:" lines); the server prints
# each request it answers too, with its agent. Then everything the demonstration started is ended:
# the service (stopped and deleted), the server, the prefix's wineserver and Xvfb. Nothing but
# 127.0.0.1 is contacted: the keep-alive option stays off.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLAR_BUILD:-$root/build}
demo="$build/installer-demo"

say() { printf 'installer demo: %s\n' "$*"; }

"$root/scripts/setup.sh" || exit 1
cmake -S "$root" -B "$build/win" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build/win" -j "$(nproc)" --target PellarSetup window_driver service_tool process_probe || exit 1
setup="$build/win/installer/PellarSetup.exe"
[ -f "$setup" ] || { echo "installer demo: PellarSetup.exe was not built" >&2; exit 1; }

# A folder of the demonstration's own: its prefix, its screen, its helpers and the pictures.
if [ -f "$demo/xvfb.display" ]; then (source "$root/scripts/wine-env.sh" "$demo" && pellar_wine_down); fi
rm -rf "$demo"
mkdir -p "$demo/tests"
cp "$build/win/tests/window_driver.exe" "$build/win/tests/service_tool.exe" \
    "$build/win/tools/bench/process_probe.exe" "$demo/tests/"
source "$root/scripts/wine-env.sh" "$demo"

source "$root/scripts/demo_server.sh"
service_installed=0
finish() {
    trap - EXIT INT TERM
    say "stopping"
    if [ "$service_installed" = 1 ]; then
        wine "$demo/tests/service_tool.exe" remove >/dev/null 2>&1 && say "service stopped and deleted"
    fi
    stop_demo_server
    # Ends every program of the prefix: the installer, the client, the readme's viewer.
    pellar_wine_down
    say "wineserver and Xvfb ended; pictures in $demo"
}
trap finish EXIT
trap 'exit 130' INT TERM

start_demo_server "$demo" || exit 1

say "booting a fresh Wine prefix in $demo/wineprefix"
pellar_wine_up || exit 1

# Windows has Marlett, which draws the copy page's ticks; this Wine keeps its copy outside the
# prefix. Windows opens a text file in Notepad; the fresh prefix lacks that link.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
for marlett in /usr/share/wine/fonts/marlett.ttf /usr/lib/*/wine/fonts/marlett.ttf; do
    [ -f "$marlett" ] && [ ! -f "$fonts/marlett.ttf" ] && cp "$marlett" "$fonts/"
done
wine reg add 'HKCR\.txt' /ve /d txtfile /f >/dev/null 2>&1

# The account as a user would have entered it before, and the stand-in server in place of the
# real one, so that the client the installer starts updates at once.
key='HKLM\Software\Halvorn\Pellar'
reg() { wine reg add "$key" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1; }
reg ServerHost REG_SZ 127.0.0.1
reg WebHost REG_SZ 127.0.0.1
reg Username REG_SZ "$demo_user"
reg Hosts REG_SZ "#,home.example.org|office,pc1.example.org|office,pc2.example.org|#,nas.example.org|"
reg Checked REG_SZ "office|home.example.org|nas.example.org|"
reg StayOnline REG_DWORD 0
wine "$demo/tests/service_tool.exe" secret Password "$demo_password" || exit 1

PYTHONPATH="$root/tests" python3 - "$demo" "$setup" <<'EOF'
import json, os, subprocess, sys, time
from window_driver import WineDesktop
from wine_prefix import read_text

demo, setup = sys.argv[1:3]
installer = {"class": "TOrvaneInstaller", "title": "Installing Orvane Pellar v2.1.3"}
client = {"class": "TPellar", "title": "Orvane Pellar v2.1.3"}
notepad = {"class": "Notepad"}
desktop = WineDesktop(demo, "installerdemo")
driver = desktop.driver()


def say(text):
    print("installer demo: " + text, flush=True)


def shot(name, window):
    path = desktop.screenshot(os.path.join(demo, name), window)
    say("screenshot %s" % path)


def page(label):
    driver.wait_until(lambda: driver.state(installer, {"text": label})["visible"] == 1, "the page with %r" % label)


def requests():
    try:
        with open(os.path.join(demo, "requests.jsonl")) as f:
            return [json.loads(line) for line in f]
    except FileNotFoundError:
        return []


desktop.start(setup)
driver.wait_window(installer)
shot("installer_1_intro.png", installer)
driver.click(installer, {"text": "&Next"})
page("Add Program Group")
edit = {"cclass": "Edit", "index": 0}
say("the proposed folder: %s" % driver.text(installer, edit))
shot("installer_2_setup.png", installer)
driver.click(installer, {"text": "&Next"})
driver.wait_until(lambda: driver.state(installer, {"cclass": "Edit", "index": 1})["visible"] == 1, "the Changes page")
shot("installer_3_changes.png", installer)
driver.click(installer, {"text": "&Next"})
driver.wait_until(lambda: driver.text(installer, {"id": 1}) == "&Finish" and
                  driver.state(installer, {"id": 1})["enabled"] == 1, "Finish", 120)
shot("installer_4_finish.png", installer)
say("installed into %s" % driver.text(installer, edit))
driver.click(installer, {"text": "&Finish"})
driver.wait_gone(installer)

driver.wait_window(notepad, 60000)
shot("readme.png", notepad)
driver.close(notepad)

# The window program that Finish started: its window, once the build has one, or the end of its log.
log = os.path.join(demo, "wineprefix", "drive_c", "Program Files", "Orvane", "Pellar - root.log")


driver.wait_until(lambda: driver.exists(client) or "***Logging ending.***" in read_text(log), "the client", 60)
if driver.exists(client):
    say("the client's window is open; waiting for its updates at the stand-in server")
    driver.wait_until(lambda: any("pellarupdate.php" in json.dumps(r) for r in requests()), "an update request", 120)
    shot("client.png", client)
    # Closing the window would only hide it in the tray, where the program checks and updates on;
    # the service that follows is to do that alone. The probe sends the program's own message to
    # end (WM_TERMINATEGUI) and waits until its process has ended.
    subprocess.run(["wine", os.path.join(demo, "tests", "process_probe.exe"), "--desktop", "installerdemo",
                    "terminate-gui"], env=desktop.env, stdin=subprocess.DEVNULL, check=True)
    say("the client has ended")
else:
    say("the client started from Finish and ended (this build has no main window yet)")
EOF
result=$?
[ "$result" = 0 ] || { say "a step failed ($result)"; exit "$result"; }

# The installed client at work: as the NT service that its options would install, updating the
# demo account's hosts at the stand-in server. The address that the server echoes changes first,
# so that the service finds a new one (the client has updated the hosts to the old one).
program='"C:\Program Files\Orvane\Pellar20.exe"'
service_log="$WINEPREFIX/drive_c/Program Files/Orvane/Service.log"
say "the address that the server sees changes to 192.0.2.20"
python3 "$root/tools/update_server.py" control --url "http://127.0.0.1:8245/control" echo=192.0.2.20 \
    >/dev/null || exit 1
wine "$demo/tests/service_tool.exe" install "$program -service" || exit 1
service_installed=1
wine "$demo/tests/service_tool.exe" start || { echo "installer demo: the service did not start" >&2; exit 1; }
say "the installed Pellar20.exe runs as the service OrvanePellarService"

# The service's own address check (no other program asks with its agent) and the update request
# after it, once the service has logged the update's reply.
PYTHONPATH="$root/tests:$root/tools" python3 - "$demo/requests.jsonl" "$service_log" <<'EOF' || exit 1
import sys, time
from update_server import describe, read_records
from wine_prefix import read_text

record, service_log = sys.argv[1:3]


def service_requests():
    requests = read_records(record)
    for i, echo in enumerate(requests):
        if echo["path"] == "/ip.php" and echo["headers"].get("User-Agent") == "Pellar Service v2.1.3":
            update = next((r for r in requests[i + 1:] if r["path"] == "/pellarupdate.php"), None)
            return (echo, update) if update else None
    return None


def logged(update):
    names = [line.split(":")[0] for line in (update["reply"] or "").split()]
    return all(name + ": " in read_text(service_log) for name in names)


deadline = time.monotonic() + 120
while not ((found := service_requests()) and logged(found[1])):
    if time.monotonic() >= deadline:
        sys.exit("installer demo: no address check and update by the service reached the server")
    time.sleep(0.2)  # between two looks
for entry in found:
    print("installer demo: the service's request " + describe(entry).removeprefix("server: "), flush=True)
EOF
sed -E 's/<img[^>]*> //g; s/<[^>]*>//g; s/\r$//; s/^/log:    /' "$service_log"
say "done"
