#!/usr/bin/env python3
"""The real Pellar20.exe as an NT service in the build's Wine prefix, started and stopped through
the service manager, against the stand-in update server on 127.0.0.1:8245.

Run by CTest inside tools/with_update_server.sh (which exports PELLAR_SERVER_*):
  service_e2e_test.py <build folder> <Pellar20.exe> <helpers folder>
"""

import os
import re
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_prefix  # noqa: E402
from server_record import control, records, wait_for  # noqa: E402
from wine_prefix import windows_path  # noqa: E402

BUILD, PROGRAM, HELPERS = (sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None))
del sys.argv[1:4]

KEY = r"HKLM\Software\Halvorn\Pellar"
FOLDER_NAME = "Pellar Service Test"  # a blank in the path: the service's command line must quote it
USER, PASSWORD = "tester@example.org", "p&ss w%rd"
HOSTS = "#,home.example.org|office,pc1.example.org|office,pc2.example.org|#,spare.example.org|"
WINDOW_CAPTION = "Orvane Pellar v2.1.3"


def prefix():
    return wine_prefix.prefix(BUILD)


def program_folder():
    return os.path.join(prefix(), "drive_c", "Program Files", FOLDER_NAME)


def wine(*args, check=True, timeout=60):
    return wine_prefix.run(BUILD, *args, check=check, timeout=timeout)


def tool(*args, check=True):
    return wine(os.path.join(HELPERS, "service_tool.exe"), *args, check=check)


def remove_service(check=True):
    """Stops and removes the service, and waits until the manager has let go of it: a service whose
    process is still ending stays marked for deletion, and a new one of the same name cannot be
    installed until it is gone."""
    tool("remove", check=check)
    wait_for(lambda: tool("state").stdout.strip() == "absent", 60, "the old service to be gone")


def reg_set(name, kind, value):
    wine_prefix.reg_set(BUILD, KEY, name, kind, value)


def reg_values():
    """The settings key's values as {name: (type, text)}."""
    return wine_prefix.reg_values(BUILD, KEY) or {}


def log_messages():
    """The service log's messages, without their time stamps."""
    try:
        with open(os.path.join(program_folder(), "Service.log"), encoding="latin-1", newline="") as f:
            text = f.read()
    except FileNotFoundError:
        return []
    return [re.sub(r"^\[[^\]]*\] ", "", line) for line in text.split("\r\n") if line]


class ProgramWindow:
    """The stand-in window program: a "TPellar" window that records the messages it gets."""

    def __init__(self, record_path, caption=WINDOW_CAPTION):
        self.record_path = record_path
        self.caption = caption
        if os.path.exists(record_path):
            os.remove(record_path)
        stub = os.path.join(HELPERS, "program_window_stub.exe")
        self.process = subprocess.Popen([wine_prefix.WINE_RUN, BUILD, stub, windows_path(record_path), caption],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        wait_for(lambda: "ready 0 0" in self.lines(), 20, "the test window")

    def lines(self):
        try:
            with open(self.record_path) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def close(self):
        if self.process.poll() is None:
            wine(os.path.join(HELPERS, "program_window_stub.exe"), "--close", self.caption)
            self.process.wait(20)


def work_folder():
    folder = os.path.join(BUILD, "service_e2e")
    os.makedirs(folder, exist_ok=True)
    return folder


class ServiceEndToEndTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The prefix's desktop ends a few seconds after its last window; a service that started
        # on it would then not see windows of a later desktop. This window keeps one desktop for
        # every test of the run, so that none starts while the last one's desktop is ending.
        cls.desktop = ProgramWindow(os.path.join(work_folder(), "desktop.txt"), "Pellar test desktop")

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def setUp(self):
        self.work = work_folder()
        self.windows = []
        remove_service()
        wine("reg", "delete", KEY, "/f", check=False)
        reg_set("ServerHost", "REG_SZ", "127.0.0.1")
        reg_set("Username", "REG_SZ", USER)
        tool("secret", "Password", PASSWORD)
        reg_set("Hosts", "REG_SZ", HOSTS)
        reg_set("Checked", "REG_SZ", "office|home.example.org|ghost|")
        reg_set("StayOnline", "REG_DWORD", "0")  # the keep-alive never reaches a public site
        shutil.rmtree(program_folder(), ignore_errors=True)
        os.makedirs(program_folder())
        shutil.copy(PROGRAM, os.path.join(program_folder(), "Pellar20.exe"))
        control(username=USER, password=PASSWORD, hosts=HOSTS, echo="192.0.2.10", codes={}, replies={})
        self.first_record = len(records())
        # A request of an earlier test that the server answers late is recorded late too, with the
        # time it arrived.
        self.started = time.time()

    def tearDown(self):
        remove_service(check=False)
        for window in self.windows:
            window.close()

    def window(self, name, caption=WINDOW_CAPTION):
        window = ProgramWindow(os.path.join(self.work, name), caption)
        self.windows.append(window)
        return window

    def start_service(self):
        command = '"C:\\Program Files\\%s\\Pellar20.exe" -service' % FOLDER_NAME
        tool("install", command)
        tool("start")

    def stop_service(self):
        tool("stop")
        wait_for(lambda: "***Logging ending.***" in log_messages(), 40, "the service's last log line")

    def new_records(self):
        return [r for r in records()[self.first_record:] if r["time"] >= self.started]

    def wait_for_record(self, path, count=1, timeout=60):
        return wait_for(lambda: len([r for r in self.new_records() if r["path"] == path]) >= count and
                        self.new_records(), timeout, "%d request(s) for %s" % (count, path))

    def test_keeps_checked_hosts_current_and_reports_to_the_window_program(self):
        # Addresses that no other test uses: the server answers "changed" only for a new address.
        control(echo="192.0.2.21")
        reg_set("ExternalUpdate", "REG_SZ", "2000")
        window = self.window("window1.txt")
        self.start_service()

        # The first check runs at the start although the window program exists.
        seen = self.wait_for_record("/pellarupdate.php")
        echo, update = seen[0], [r for r in seen if r["path"] == "/pellarupdate.php"][0]
        self.assertEqual(echo["path"], "/ip.php")
        self.assertEqual(echo["headers"].get("User-Agent"), "Pellar Service v2.1.3")
        self.assertNotIn("Pragma", echo["headers"])
        self.assertEqual(update["headers"].get("User-Agent"), "Pellar v2.1.3")
        # Ticked items in list order (home, office), sent last first; "ghost" has no item.
        self.assertEqual(update["params"], [["username", USER], ["pass", PASSWORD],
                                            ["g[]", "office"], ["h[]", "home.example.org"]])
        self.assertEqual(update["reply"], "office:11\r\nhome.example.org:1\r\n")
        wait_for(lambda: "servicestatus 1 1" in window.lines(), 20, "the start notice")

        expected = ["***Logging started.***",
                    "Checking Remote IP Address.",
                    "Current IP address found, using 192.0.2.21 for updates.",
                    "<img index=3> office: Group DNS update successful.",
                    "<img index=3> home.example.org: DNS update successful."]
        messages = wait_for(lambda: expected[-1] in log_messages() and log_messages(), 20, "the reply lines")
        self.assertEqual([m for m in messages if m in expected], expected)

        # While the window program runs, the 2-second re-check sends nothing. A skipped check leaves
        # no trace to wait for, so the window stays for two of its intervals and more.
        time.sleep(5)
        self.assertEqual(len([r for r in self.new_records() if r["path"] == "/ip.php"]), 1)

        values = reg_values()
        for name, value in [("LogSizeLimit", ("REG_DWORD", "0x64")), ("Adapter", ("REG_DWORD", "0xffffffff")),
                            ("ConAdapter", ("REG_DWORD", "0xffffffff")), ("UseScheduleList", ("REG_DWORD", "0x0"))]:
            self.assertEqual(values.get(name), value, name)

        # Without the window the re-checks resume; a new address and a new tick reach the next batch.
        window.close()
        self.wait_for_record("/ip.php", count=2, timeout=30)
        reg_set("Checked", "REG_SZ", "office|home.example.org|spare.example.org|")
        control(echo="192.0.2.22")
        seen = wait_for(lambda: [r for r in self.new_records() if r["path"] == "/pellarupdate.php"][1:], 40,
                        "the second update")
        self.assertEqual(seen[0]["params"][2:], [["h[]", "spare.example.org"], ["g[]", "office"],
                                                 ["h[]", "home.example.org"]])
        self.assertIn("Current IP address found, using 192.0.2.22 for updates.", log_messages())
        wait_for(lambda: "<img index=3> spare.example.org: DNS update successful." in log_messages(), 10,
                 "the new host's reply line")

        window = self.window("window2.txt")
        self.stop_service()
        wait_for(lambda: "servicestatus 1 2" in window.lines(), 20, "the stop notice")
        self.assertNotIn("servicestatus 1 1", window.lines())

    def test_a_blocked_hour_sends_nothing_and_notes_it_once(self):
        reg_set("UseScheduleList", "REG_DWORD", "1")
        reg_set("ScheduleList", "REG_BINARY", "00" * 200)  # every hour of every day blocked
        self.start_service()
        notice = ("<img index=18> Access not allowed at this time due to scheduling, will retry at the top of "
                  "the hour.  To change scheduling options, click <a name=schedulingoptions hint=\"Click here "
                  "to edit your scheduling options.\">here</a>.")
        wait_for(lambda: notice in log_messages(), 40, "the schedule notice")
        self.stop_service()
        messages = log_messages()
        self.assertEqual(messages.count(notice), 1)
        self.assertIn("Checking Remote IP Address.", messages)
        self.assertFalse([m for m in messages if m.startswith("Error connecting")])
        self.assertEqual(self.new_records(), [])
        # The re-check interval's default is written back when the value is missing.
        self.assertEqual(reg_values().get("ExternalUpdate"), ("REG_SZ", "1800000"))

    def test_a_bad_echo_is_retried_and_never_becomes_the_address(self):
        cases = [
            ("server error", {"status": 500, "body": "192.0.2.10"}),
            ("not an address", {"status": 200, "body": "<b>192.0.2.10</b>"}),
            ("too short", {"status": 200, "body": "1.2.3"}),
            ("no reply", {"drop": True}),
        ]
        for label, reply in cases:
            with self.subTest(label):
                remove_service()
                control(replies={"/ip.php": reply})
                log = os.path.join(program_folder(), "Service.log")
                if os.path.exists(log):
                    os.remove(log)
                self.start_service()
                line = "Error connecting to server to check IP address.  Will retry in 60 seconds."
                wait_for(lambda: line in log_messages(), 40, "the retry line")
                self.stop_service()
                messages = log_messages()
                self.assertFalse([m for m in messages if m.startswith("Current IP address found")], messages)
                self.assertFalse([r for r in self.new_records() if r["path"] == "/pellarupdate.php"])

    def test_a_stop_does_not_wait_for_a_hanging_echo_request(self):
        control(replies={"/ip.php": {"delay": 25}})
        self.start_service()
        wait_for(lambda: "Checking Remote IP Address." in log_messages(), 40, "the first check")
        self.stop_service()
        # The server records the echo when it answers, 25 s after it came: the stop did not wait.
        self.assertEqual([r for r in self.new_records() if r["path"] == "/ip.php"], [])

    def test_a_retired_version_stops_and_removes_its_service(self):
        control(codes={"home.example.org": 99})
        self.start_service()
        wait_for(lambda: tool("state").stdout.strip() == "absent", 60, "the service's removal")
        wait_for(lambda: "***Logging ending.***" in log_messages(), 40, "the service's last log line")
        self.assertEqual(reg_values().get("Expiredv2.1.3"), ("REG_DWORD", "0x1"))
        self.assertEqual(len([r for r in self.new_records() if r["path"] == "/pellarupdate.php"]), 1)

    def test_an_unreadable_recheck_interval_falls_back_to_thirty_minutes(self):
        reg_set("ExternalUpdate", "REG_SZ", "abc")
        self.start_service()
        self.wait_for_record("/pellarupdate.php")
        # A re-check that does not come leaves no trace to wait for: the service runs on for a while.
        time.sleep(4)
        self.assertEqual(len([r for r in self.new_records() if r["path"] == "/ip.php"]), 1)
        self.stop_service()
        self.assertIn("Current IP address found, using 192.0.2.10 for updates.", log_messages())

    def test_damaged_settings_read_as_their_defaults_and_the_service_runs_on(self):
        # Values of another registry type than their settings', as a careless tool might leave them.
        damaged = [("ExternalUpdate", "REG_DWORD", "5"), ("LogSizeLimit", "REG_SZ", "big"),
                   ("AltPort", "REG_SZ", "yes"), ("UseProxy", "REG_SZ", "yes"), ("ProxyAddress", "REG_DWORD", "1"),
                   ("ProxyPort", "REG_DWORD", "3128"), ("ProxyUsername", "REG_DWORD", "1"),
                   ("ProxyPassword", "REG_DWORD", "1"), ("ProxyAuth", "REG_SZ", "yes"), ("Adapter", "REG_SZ", "0"),
                   ("ConAdapter", "REG_SZ", "0"), ("UseScheduleList", "REG_SZ", "yes"),
                   ("ScheduleList", "REG_SZ", "none"), ("AllowAutodial", "REG_SZ", "yes"),
                   ("StayOnline", "REG_SZ", "yes")]
        for name, kind, value in damaged:
            reg_set(name, kind, value)
        control(echo="192.0.2.31")  # an address no other test uses: the server reports a change
        window = self.window("window_damaged.txt")
        self.start_service()
        seen = self.wait_for_record("/pellarupdate.php")
        update = [r for r in seen if r["path"] == "/pellarupdate.php"][0]
        self.assertEqual(update["params"][2:], [["g[]", "office"], ["h[]", "home.example.org"]])
        wait_for(lambda: "<img index=3> home.example.org: DNS update successful." in log_messages(), 20,
                 "the reply lines")
        self.assertEqual(tool("state").stdout.strip(), "running")
        self.stop_service()
        wait_for(lambda: "servicestatus 1 2" in window.lines(), 20, "the stop notice")
        self.assertEqual(tool("state").stdout.strip(), "stopped")
        self.assertFalse([m for m in log_messages() if "error" in m.lower()], log_messages())
        values = reg_values()
        for name, kind, _ in damaged:
            self.assertEqual(values.get(name, ("missing",))[0], kind, name)


if __name__ == "__main__":
    if not (BUILD and PROGRAM and HELPERS) or "PELLAR_SERVER_CONTROL" not in os.environ:
        sys.exit("usage: with_update_server.sh service_e2e_test.py <build folder> <Pellar20.exe> <helpers>")
    unittest.main()
