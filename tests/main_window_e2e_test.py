#!/usr/bin/env python3
"""The real Pellar20.exe as the tray window program, in a Wine desktop of its own in the build's
prefix, against the stand-in update server on 127.0.0.1:8245, driven from outside by the window
driver. Web pages go to a recorder that ".htm" points at, so no browser starts. Leaves screenshots
of the main window in the working folder (main_window_*.png).

Run by CTest inside tools/with_update_server.sh (which exports PELLAR_SERVER_*):
  main_window_e2e_test.py <build folder> <Pellar20.exe> <helpers folder>
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_prefix  # noqa: E402
from server_record import control, records, wait_for  # noqa: E402
from window_driver import WineDesktop  # noqa: E402
from wine_prefix import windows_path  # noqa: E402

BUILD, PROGRAM, HELPERS = (sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None))
del sys.argv[1:4]

KEY = r"HKLM\Software\Halvorn\Pellar"
FOLDER_NAME = "Pellar Window Test"
USER, PASSWORD = "window@example.org", "p&ss w%rd"
HOSTS = "office,pc1.example.org|office,pc2-.example.org|#,home-.example.org|#,spare.example.org|"
ROWS = ["Groups", "office", "Hosts", "homeexample.org", "spare.example.org"]

MAIN = {"class": "TPellar", "title": "Orvane Pellar v2.1.3"}
LIST = {"cclass": "SysListView32"}
ADDRESS = {"id": 113}   # Label3, the address line
CONSOLE = {"cclass": "TRellConsole"}
PAGE_CLASS = "PellarE2EPage"

WM_CLOSE, WM_QUERYENDSESSION, WM_ENDSESSION = 16, 17, 22
WM_SERVICESTATUS, WM_TERMINATEGUI, WM_UPDATEALL = 12187, 12189, 12190
WS_EX_APPWINDOW = 0x40000


def prefix_path(*parts):
    return os.path.join(wine_prefix.prefix(BUILD), "drive_c", *parts)


def program_folder():
    return prefix_path("Program Files", FOLDER_NAME)


def with_names(backtrace):
    """Puts the function and source line beside each of the program's own return addresses."""
    tool = shutil.which("i686-w64-mingw32-addr2line")
    if not tool:
        return backtrace

    def named(found):
        # A return address points past its call: one byte back is the call's own line.
        out = subprocess.run([tool, "-f", "-C", "-e", PROGRAM, "0x%x" % (int(found.group(1), 16) - 1)],
                             capture_output=True, text=True).stdout.split("\n")
        return "%s %s at %s" % (found.group(0), out[0], out[1] if len(out) > 1 else "?")

    return re.sub(r"0x([0-9a-f]{8}) in pellar20 \(\+0x[0-9a-f]+\)", named, backtrace)


def says_something_in_the_middle(png):
    """Whether a band across the middle of a white window holds some ink (a line of text)."""
    mean = subprocess.run(["convert", png, "-gravity", "center", "-crop", "90%x8%+0+0", "-colorspace", "Gray",
                           "-format", "%[fx:mean]", "info:"], capture_output=True, text=True, check=True).stdout
    return float(mean) < 0.995


def blue_points(png):
    """The pixels of pure blue (the link colour) in a screenshot, as (x, y)."""
    out = subprocess.run(["convert", png, "txt:-"], capture_output=True, text=True, check=True).stdout
    points = []
    for line in out.splitlines():
        m = re.match(r"^(\d+),(\d+): .*#0000FF", line)
        if m:
            points.append((int(m.group(1)), int(m.group(2))))
    return points


class MainWindowEndToEnd(unittest.TestCase):
    addresses = 0

    @classmethod
    def setUpClass(cls):
        cls.desktop = WineDesktop(BUILD, "pellarmain")
        cls.env = cls.desktop.env
        cls.driver = cls.desktop.driver()
        cls.shots = os.getcwd()
        cls.page_record = os.path.join(cls.shots, "main_window_page.txt")
        cls.env["PELLAR_URL_RECORD"] = windows_path(cls.page_record)
        cls.old_htm = cls.reg_default(r"HKCR\.htm")
        cls.wine("reg", "add", r"HKCR\.htm", "/ve", "/d", PAGE_CLASS, "/f")
        recorder = windows_path(os.path.join(HELPERS, "url_recorder.exe"))
        cls.wine("reg", "add", r"HKCR\%s\shell\open\command" % PAGE_CLASS, "/ve", "/d",
                 '"%s" "%%1"' % recorder, "/f")
        # One window keeps the desktop for the whole run, so that no program starts while the last
        # one's desktop is ending.
        cls.keeper_record = os.path.join(cls.shots, "main_window_desktop.txt")
        if os.path.exists(cls.keeper_record):
            os.remove(cls.keeper_record)
        cls.keeper = cls.desktop.start(os.path.join(HELPERS, "program_window_stub.exe"),
                                       windows_path(cls.keeper_record), "Pellar window test desktop")
        wait_for(lambda: os.path.exists(cls.keeper_record), 30, "the desktop")

    @classmethod
    def tearDownClass(cls):
        cls.driver.post({"class": "TPellar", "title": "Pellar window test desktop"}, WM_CLOSE)
        cls.keeper.wait(30)
        if cls.old_htm is None:
            cls.wine("reg", "delete", r"HKCR\.htm", "/f", check=False)
        else:
            cls.wine("reg", "add", r"HKCR\.htm", "/ve", "/d", cls.old_htm, "/f")
        cls.wine("reg", "delete", r"HKCR\%s" % PAGE_CLASS, "/f", check=False)

    @classmethod
    def wine(cls, *args, check=True, env=None):
        return wine_prefix.run(BUILD, *args, check=check, env=env)

    @classmethod
    def reg_default(cls, key):
        out = cls.wine("reg", "query", key, "/ve", check=False).stdout
        m = re.search(r"REG_SZ\s+(.*)$", out, re.M)
        return m.group(1).strip() if m else None

    # --- each test ---------------------------------------------------------------------------

    def setUp(self):
        self.end_program()
        self.wine("reg", "delete", KEY, "/f", check=False)
        for name, kind, value in [("ServerHost", "REG_SZ", "127.0.0.1"), ("WebHost", "REG_SZ", "127.0.0.1"),
                                  ("DisplaySplash", "REG_DWORD", "0"), ("StayOnline", "REG_DWORD", "0"),
                                  ("Hidden", "REG_DWORD", "0"), ("Username", "REG_SZ", USER),
                                  ("Checked", "REG_SZ", "office|home-.example.org|ghost|"),
                                  # The server's news has been seen: a double click on the tray shows
                                  # the window, not the news.
                                  ("OldNews", "REG_SZ", "1")]:
            self.reg_set(name, kind, value)
        self.secret("Password", PASSWORD)
        self.secret("TrayPassword", "")
        shutil.rmtree(program_folder(), ignore_errors=True)
        os.makedirs(program_folder())
        shutil.copy(PROGRAM, os.path.join(program_folder(), "Pellar20.exe"))
        self.fresh_address()
        self.first_record = len(records())
        if os.path.exists(self.page_record):
            os.remove(self.page_record)

    def tearDown(self):
        self.end_program()

    def end_program(self):
        """Ends a window program that a test left running (the program hidden in the tray too)."""
        if self.driver.exists(MAIN, hidden=True):
            sent = self.driver.run("send", MAIN, None, str(WM_TERMINATEGUI), "0", "0", check=False)
            try:
                self.driver.wait_gone(MAIN, timeout_ms=30000, hidden=True)
            except AssertionError as error:
                # What the program was doing when it did not end: whether it took the message,
                # its last log lines and where each thread of each such program stands.
                taken = "taken" if sent.returncode == 0 else "not taken (%s)" % sent.stderr.strip()
                raise AssertionError("%s; the message was %s; the program's last log lines: %s\n%s" %
                                     (error, taken, self.messages()[-12:], self.backtrace()))

    def backtrace(self):
        """Each thread's calls in the running window program, from Wine's debugger."""
        # The runner turns the debugger off for crashes; an override given here comes last and wins.
        env = dict(os.environ, WINEDLLOVERRIDES="winedbg.exe=b")
        try:
            every = self.wine("winedbg", "--command", "bt all", check=False, env=env).stdout
        except subprocess.TimeoutExpired:
            return "(the debugger gave no answer)"
        # The debugger goes through every process: the program's threads are the ones wanted.
        sections = re.split(r"\n(?=Backtracing for thread)", every)
        ours = "\n".join(s for s in sections if re.match(r"Backtracing .*Pellar20\.exe\)", s))
        return with_names(ours) if ours else every[-4000:]

    def fresh_address(self):
        """Every start posts an address of its own: the stand-in answers "changed" only for a new one."""
        MainWindowEndToEnd.addresses += 1
        self.echo = "192.0.2.%d" % (100 + MainWindowEndToEnd.addresses)
        self.server()

    def server(self, **changes):
        config = dict(username=USER, password=PASSWORD, hosts=HOSTS, echo=self.echo, codes={}, replies={},
                      news_id="1")
        config.update(changes)
        control(**config)

    def reg_set(self, name, kind, value):
        self.wine("reg", "add", KEY, "/v", name, "/t", kind, "/d", value, "/f")

    def reg_value(self, name):
        out = self.wine("reg", "query", KEY, "/v", name, check=False).stdout
        m = re.search(r"^\s+%s\s+(REG_\w+)\s*(.*)$" % re.escape(name), out, re.M)
        return m.group(2).strip() if m else None

    def secret(self, name, text):
        self.wine(os.path.join(HELPERS, "service_tool.exe"), "secret", name, text)

    def start(self, *args):
        # The launcher hands the program to the running desktop and ends at once.
        # What the program writes to its output (Wine's report of a crash too) goes to a file.
        self.desktop.start(r"C:\Program Files\%s\Pellar20.exe" % FOLDER_NAME, *args,
                           log=os.path.join(self.shots, "main_window_program.out")).wait(60)

    def ended(self, timeout=60):
        """Waits until the program has ended: its window gone and the engine's last line logged."""
        wait_for(lambda: self.messages()[-1:] == ["***Logging ending.***"], timeout, "the program's end")
        self.driver.wait_gone(MAIN, timeout_ms=timeout * 1000, hidden=True)

    def new_records(self, path=None):
        return [r for r in records()[self.first_record:] if path is None or r["path"] == path]

    def wait_record(self, path, count=1, timeout=40):
        return wait_for(lambda: len(self.new_records(path)) >= count and self.new_records(path), timeout,
                        "%d request(s) for %s" % (count, path))

    def messages(self):
        logs = glob.glob(os.path.join(program_folder(), "Pellar - *.log"))
        if not logs:
            return []
        with open(logs[0], encoding="latin-1", newline="") as f:
            text = f.read()
        return [re.sub(r"^\[[^\]]*\] ", "", line) for line in text.split("\r\n") if line]

    def wait_message(self, message, timeout=40):
        return wait_for(lambda: message in self.messages() and self.messages(), timeout, repr(message))

    def steady(self):
        """Starts the program with an account and waits until the ticked rows have been updated."""
        self.start()
        self.driver.wait_window(MAIN)
        self.wait_record("/pellarupdate.php")
        self.driver.wait_until(lambda: self.driver.images(MAIN, LIST) == [1, 3, 1, 3, 1], "the rows' icons")
        self.driver.wait_until(lambda: self.driver.state(MAIN, {"text": "&Edit"})["enabled"], "the edit button")

    def next_page(self):
        wait_for(lambda: os.path.exists(self.page_record), 30, "the browser")
        with open(self.page_record) as f:
            lines = f.read().splitlines()
        os.remove(self.page_record)
        return lines[-1]

    def shot(self, name, window=None, painted=()):
        return self.desktop.screenshot(os.path.join(self.shots, name), window, painted=painted)

    # --- the tests ---------------------------------------------------------------------------

    def test_first_run_asks_for_the_account_until_it_is_given_or_refused(self):
        self.wine("reg", "delete", KEY, "/v", "Username", "/f")
        self.wine("reg", "delete", KEY, "/v", "TrayPassword", "/f")
        self.start()
        user = {"class": "TUser"}
        box = {"class": "#32770", "title": "Orvane Pellar"}
        self.driver.wait_window(user)
        self.shot("main_window_first_run.png", painted=[user])
        self.assertIsNotNone(self.reg_value("TrayPassword"), "the first run stores an empty unlock password")
        # Cancel, then No: the dialog again, with empty fields.
        self.driver.set_text(user, {"cclass": "Edit", "index": 0}, "half@example.org")
        self.driver.close(user)
        self.driver.wait_window(box)
        self.assertIn("It is required that you fill out the previous entries to continue.  Are you sure you wish to "
                      "cancel?", "".join(self.driver.controls(box)))
        self.driver.click(box, {"text": "&No"})
        self.driver.wait_gone(box)
        self.driver.wait_window(user)
        self.assertEqual(self.driver.text(user, {"cclass": "Edit", "index": 0}), "")
        # Cancel, then Yes: the program ends without a request.
        self.driver.close(user)
        self.driver.wait_window(box)
        self.driver.click(box, {"text": "&Yes"})
        self.ended()
        self.assertEqual(self.new_records(), [])
        self.assertIsNone(self.reg_value("Username"))
        messages = self.messages()
        self.assertEqual(messages[0], "***Logging started.***")
        self.assertEqual(messages[-1], "***Logging ending.***")

    def test_steady_state_updates_the_ticked_rows_and_a_tick_at_once(self):
        self.steady()
        update = self.new_records("/pellarupdate.php")[0]
        self.assertEqual(update["params"][2:], [["h[]", "home-.example.org"], ["g[]", "office"]])
        self.assertEqual(update["headers"].get("User-Agent"), "Pellar v2.1.3")
        self.assertEqual(self.driver.rows(MAIN, LIST),
                         [(False, "Groups"), (True, "office"), (False, "Hosts"), (True, "homeexample.org"),
                          (False, "spare.example.org")])
        self.assertEqual(self.driver.text(MAIN, ADDRESS), "NAT/Router/Proxy " + self.echo)
        self.assertEqual(self.reg_value("Checked"), "office|home-.example.org|")
        self.shot("main_window_steady.png", MAIN)

        # A tick sends its row at once, on its own.
        self.driver.check_row(MAIN, LIST, 4, True)
        single = self.wait_record("/pellarupdate.php", 2)[1]
        self.assertEqual(single["params"][2:], [["h[]", "spare.example.org"]])
        self.driver.wait_until(lambda: self.reg_value("Checked") == "office|home-.example.org|spare.example.org|",
                               "the stored ticks")
        self.driver.wait_until(lambda: self.driver.images(MAIN, LIST)[4] == 3, "the row's icon")

    def test_the_host_list_menu_and_the_member_hint(self):
        self.steady()
        rect = self.driver.rect(MAIN, LIST)
        # The host list's menu, on a right click below the rows.
        self.driver.right_click(MAIN, LIST, at=(60, rect[3] - rect[1] - 20))
        self.driver.wait_until(lambda: self.driver.run("menu", check=False).returncode == 0, "the host menu")
        self.assertEqual(self.driver.menu(),
                         [(True, "&Update Checked Hosts/Groups Now"), (True, "&Refresh Host List"),
                          (True, "&Manage Host List"), (False, "-"), (True, "Check &All Items"),
                          (True, "Uncheck &All Items")])
        self.shot("main_window_host_menu.png", painted=[MAIN])
        self.driver.choose_menu("&Manage Host List")
        page = self.next_page()
        self.assertTrue(page.startswith("http://127.0.0.1/members/dns/?request="), page)

        # The group's member count, drawn in blue, shows the member hosts under the pointer.
        list_shot = self.shot("main_window_list.png", {"class": "TPellar", "title": MAIN["title"]})
        window = self.driver.rect(MAIN)
        blue = [(x, y) for x, y in blue_points(list_shot)
                if rect[0] - window[0] < x < rect[2] - window[0] and rect[1] - window[1] < y < rect[3] - window[1]]
        self.assertTrue(blue, "no member count in blue")
        x, y = min(blue, key=lambda p: (p[1], p[0]))
        at = (x + window[0] - rect[0] + 1, y + window[1] - rect[1] + 2)
        self.driver.hover(MAIN, LIST, at=at)
        self.driver.click(MAIN, LIST, mouse=True, at=at)
        hint = {"class": "PellarHintWindow"}
        self.driver.wait_window(hint)
        self.assertEqual(self.driver.text(hint).splitlines(), ["pc1.example.org", "pc2example.org"])
        self.shot("main_window_member_hint.png", painted=[MAIN, hint])
        # A move of more than 2 pixels hides it; upwards, off the hint, since under Wine the list does
        # not hear of moves over the hint that hangs below the pointer.
        self.driver.hover(MAIN, LIST, at=(at[0] + 6, at[1] - 6))
        self.driver.wait_gone(hint)

    def test_a_link_of_the_console_runs_its_action(self):
        self.server(codes={"spare.example.org": 2})
        self.steady()
        self.driver.check_row(MAIN, LIST, 4, True)
        line = "<img index=7> spare.example.org: No such host, click <a name=\"refreshhosts\" hint=\"Click here to " \
               "refresh the host list\">here</a> to refresh host list."
        self.wait_message(line)
        self.driver.wait_until(lambda: self.driver.images(MAIN, LIST)[4] == 7, "the row's icon")
        self.driver.wait_until(lambda: self.driver.state(MAIN, {"text": "&Edit"})["enabled"], "the edit button")
        lists = len(self.new_records("/list-hosts.php"))
        # The newest line's link is the lowest blue in the console.
        shot = self.shot("main_window_console.png", MAIN)
        console = self.driver.rect(MAIN, CONSOLE)
        window = self.driver.rect(MAIN)
        blue = [(x, y) for x, y in blue_points(shot)
                if console[0] - window[0] < x < console[2] - window[0] and console[1] - window[1] < y < console[3] - window[1]]
        self.assertTrue(blue, "no link in the console")
        x, y = max(blue, key=lambda p: (p[1], -p[0]))
        self.driver.click(MAIN, CONSOLE, mouse=True, at=(x + window[0] - console[0], y + window[1] - console[1]))
        self.wait_record("/list-hosts.php", lists + 1)

        # The report link and the help button open their pages.
        self.driver.click(MAIN, {"text": "click here"}, mouse=True)
        self.assertEqual(self.next_page(), "http://127.0.0.1/pellar/win20b-bugs.php")
        self.driver.click(MAIN, {"id": 114}, mouse=True)
        self.assertEqual(self.next_page(), "http://127.0.0.1/pellar/help/")

    def test_a_fatal_host_list_reply_empties_the_list(self):
        cases = [("Error:4", 14, "Invalid Username/Password, please "),
                 ("Error:6", 10, "Account banned, see "),
                 ("Error:13", 8, "No hosts found on server, ")]
        for body, icon, start in cases:
            with self.subTest(body):
                self.setUp()
                self.reg_set("Hosts", "REG_SZ", HOSTS)
                self.server(replies={"/list-hosts.php": {"body": body}})
                self.start()
                self.driver.wait_window(MAIN)
                self.driver.wait_until(lambda: self.driver.images(MAIN, LIST) == [icon, icon], "the header icons")
                self.assertEqual(self.driver.rows(MAIN, LIST), [(False, "Groups"), (False, "Hosts")])
                self.assertEqual(self.reg_value("Hosts"), "")
                self.assertTrue([m for m in self.messages() if m.startswith(start)], self.messages())
                self.assertEqual(self.new_records("/pellarupdate.php"), [])
                self.tearDown()

    def test_router_mode_checks_again_and_internal_mode_watches_the_adapters(self):
        self.reg_set("ExternalUpdate", "REG_SZ", "1500")
        self.steady()
        # Between checks the line says "Checking...".
        self.driver.wait_until(lambda: self.driver.text(MAIN, ADDRESS) == "NAT/Router/Proxy " + self.echo,
                               "router mode")
        # Behind a router the echo page is asked again at the set interval.
        self.wait_record("/ip.php", 2)
        # One of the computer's own addresses: internal mode.
        own = self.own_address()
        self.server(echo=own)
        self.driver.wait_until(lambda: self.driver.text(MAIN, ADDRESS) == "Internal " + own, "internal mode", 30)
        self.wait_message("Current IP address found, using %s for updates." % own)

    def own_address(self):
        listed = os.path.join(self.shots, "main_window_adapters.txt")
        self.wine(os.path.join(HELPERS, "adapter_list.exe"), windows_path(listed))
        with open(listed) as f:
            addresses = [line.strip() for line in f if line.strip()]
        self.assertTrue(addresses)
        for preferred in ("127.0.0.1", "0.0.0.0"):
            if preferred in addresses:
                return preferred
        return addresses[0]

    def test_the_news_is_polled_and_shown(self):
        self.reg_set("OldNews", "REG_SZ", "abc")
        self.server(news_id="7")
        self.steady()
        self.assertEqual(self.new_records("/newsid.php")[0]["path"], "/newsid.php")
        self.wait_message("<a name=\"viewnews\" hint=\"Click here to view latest news\"><img index=17></a> News "
                          "retrieved, new news to view.  Click <a name=\"viewnews\" hint=\"Click here to view our "
                          "latest news\">here</a> to view it.")
        self.assertEqual(self.reg_value("OldNews"), "0")
        # The news is the tray's default item now: a double click opens it.
        self.driver.tray(MAIN, "double")
        news = {"class": "TNews"}
        self.driver.wait_window(news)
        # Wine has no HTML engine: the window gives up on the page and says so in its middle.
        wait_for(lambda: says_something_in_the_middle(self.shot("main_window_news.png", news)), 120,
                 "the news window's line")
        # While it is open, "Show News" brings it to the front; there is one.
        self.driver.tray(MAIN, "right")
        self.driver.wait_until(lambda: self.driver.run("menu", check=False).returncode == 0, "the tray menu")
        self.driver.choose_menu("Show &News")
        self.driver.wait_until(lambda: len([w for w in self.driver.windows() if " TNews " in w]) == 1, "one news")
        # Hidden to the tray, the program takes the news along, and brings it back with the window.
        self.driver.tray(MAIN, "right")
        self.driver.wait_until(lambda: self.driver.run("menu", check=False).returncode == 0, "the tray menu")
        self.driver.choose_menu("&Hide")
        self.driver.wait_gone(MAIN)
        self.driver.wait_gone(news)
        self.driver.tray(MAIN, "double")
        self.driver.wait_window(MAIN)
        self.driver.wait_window(news)
        self.shot("main_window_news_back.png", painted=[MAIN, news])
        self.driver.close(news)
        self.driver.wait_gone(news)
        self.driver.wait_until(lambda: self.reg_value("OldNews") == "7", "the stored news id")

    def test_the_options_button_opens_the_options_dialog(self):
        self.steady()
        options = {"class": "TOptions", "title": "Options"}
        checks = len(self.new_records("/ip.php"))
        # Cancel stores nothing and checks nothing: a batch asked for afterwards is the sentinel.
        self.driver.click(MAIN, {"text": "&Options"})
        self.driver.wait_window(options)
        self.shot("main_window_options.png", options)
        self.driver.click(options, {"text": "&Cancel"})
        self.driver.wait_gone(options)
        self.driver.send(MAIN, WM_UPDATEALL)
        self.wait_record("/pellarupdate.php", 2)
        self.assertEqual(len(self.new_records("/ip.php")), checks)
        # OK checks the address again with the new settings (once the batch has given the button back).
        self.driver.wait_until(lambda: self.driver.state(MAIN, {"text": "&Options"})["enabled"], "the Options button")
        self.driver.click(MAIN, {"text": "&Options"})
        self.driver.wait_window(options)
        self.driver.click(options, {"text": "&Ok"})
        self.driver.wait_gone(options)
        self.wait_record("/ip.php", checks + 1)
        self.driver.wait_until(lambda: self.driver.state(MAIN, {"text": "&Options"})["enabled"], "the Options button")

    def test_the_tray_menu_hides_shows_and_ends_the_program(self):
        self.steady()
        self.driver.tray(MAIN, "right")
        self.driver.wait_until(lambda: self.driver.run("menu", check=False).returncode == 0, "the tray menu")
        self.assertEqual(self.driver.menu(),
                         [(True, "&Show"), (True, "&Hide"), (False, "-"), (True, "Show &News"), (False, "-"),
                          (True, "&About"), (False, "-"), (True, "E&xit")])
        self.shot("main_window_tray_menu.png", painted=[MAIN])
        self.driver.choose_menu("&Hide")
        self.driver.wait_gone(MAIN)
        self.assertFalse(self.driver.style(MAIN)["exstyle"] & WS_EX_APPWINDOW, "no taskbar button while hidden")
        self.assertEqual(self.reg_value("Hidden"), "0x1")
        self.driver.tray(MAIN, "double")
        self.driver.wait_window(MAIN)
        self.assertTrue(self.driver.style(MAIN)["exstyle"] & WS_EX_APPWINDOW)
        self.assertEqual(self.reg_value("Hidden"), "0x0")

        # The close box hides to the tray and stores the layout.
        self.driver.close(MAIN)
        self.driver.wait_gone(MAIN)
        self.assertIsNotNone(self.reg_value("PellarTop"))
        self.driver.tray(MAIN, "double")
        self.driver.wait_window(MAIN)

        self.driver.tray(MAIN, "right")
        self.driver.wait_until(lambda: self.driver.run("menu", check=False).returncode == 0, "the tray menu")
        self.driver.choose_menu("&About")
        about = {"class": "TAbout"}
        self.driver.wait_window(about)
        self.driver.close(about)
        self.driver.wait_gone(about)

        # A shutdown that was cancelled leaves the close box hiding; one that goes on ends it.
        self.assertEqual(self.driver.send(MAIN, WM_QUERYENDSESSION), 1)
        self.driver.send(MAIN, WM_ENDSESSION, 0, 0)
        self.driver.close(MAIN)
        self.driver.wait_gone(MAIN)
        self.assertTrue(self.driver.exists(MAIN, hidden=True))
        self.driver.tray(MAIN, "double")
        self.driver.wait_window(MAIN)
        self.assertEqual(self.driver.send(MAIN, WM_QUERYENDSESSION), 1)
        self.driver.close(MAIN)
        self.ended()

        # The tray's Exit ends it too, with the layout stored.
        self.wine("reg", "delete", KEY, "/v", "PellarTop", "/f")
        self.fresh_address()
        self.steady()
        self.driver.tray(MAIN, "right")
        self.driver.wait_until(lambda: self.driver.run("menu", check=False).returncode == 0, "the tray menu")
        self.driver.choose_menu("E&xit")
        self.ended()
        self.assertIsNotNone(self.reg_value("PellarTop"))
        self.assertEqual(self.messages()[-1], "***Logging ending.***")

    def test_the_unlock_password_keeps_the_window_hidden(self):
        self.secret("TrayPassword", "s3cret")
        self.start()
        self.wait_record("/pellarupdate.php")
        self.driver.wait_gone(MAIN)
        password = {"class": "TPassword"}
        error = {"class": "#32770", "title": "Error"}
        for typed, shows in [("S3CRET", False), ("s3cret", True)]:
            self.unlock(typed)
            if not shows:
                self.driver.wait_window(error)
                self.assertIn("Invalid password, please try again.", "".join(self.driver.controls(error)))
                self.driver.click(error, {"text": "OK"})
                self.driver.wait_gone(error)
                self.driver.wait_gone(password)
                self.assertFalse(self.driver.exists(MAIN))
        self.driver.wait_window(MAIN)

    def unlock(self, typed):
        """The tray's Show on the hidden window: the unlock dialog, the typed password and OK."""
        password = {"class": "TPassword"}
        self.driver.tray(MAIN, "double")
        self.driver.wait_window(password)
        self.driver.set_text(password, {"cclass": "Edit"}, typed)
        self.driver.click(password, {"text": "&Ok"})

    def tray_show(self, notice):
        """The tray's "Show": a double click on the icon, or the item of its menu."""
        if notice == "double click":
            self.driver.tray(MAIN, "double")
            return
        self.driver.tray(MAIN, "right")
        self.driver.wait_until(lambda: self.driver.run("menu", check=False).returncode == 0, "the tray menu")
        self.driver.choose_menu("&Show")
        self.driver.wait_until(lambda: self.driver.run("menu", check=False).returncode != 0, "the menu's end")

    def handled_so_far(self):
        """Waits until the program has handled what was posted to it so far: a status notice posted
        after it comes to the log only then."""
        self.driver.post(MAIN, WM_SERVICESTATUS, 1, 2)
        self.wait_message("SERVICE: Stopped sucessfully.")

    def test_the_trays_show_leaves_a_dialog_between_its_runs_alone(self):
        user = {"class": "TUser"}
        password = {"class": "TPassword"}
        question = {"class": "#32770", "title": "Orvane Pellar"}
        error = {"class": "#32770", "title": "Error"}
        for notice in ["double click", "menu"]:
            with self.subTest("the first run's question", notice=notice):
                self.setUp()
                self.wine("reg", "delete", KEY, "/v", "Username", "/f")
                self.start()
                self.driver.wait_window(user)
                self.driver.close(user)
                self.driver.wait_window(question)
                self.tray_show(notice)
                self.handled_so_far()
                self.assertFalse(self.driver.exists(user), "the account dialog shows without its loop")
                self.driver.click(question, {"text": "&No"})
                # The dialog's next run, and then the window: the program goes on.
                self.driver.wait_window(user)
                self.driver.set_text(user, {"cclass": "Edit", "index": 0}, USER)
                self.driver.set_text(user, {"cclass": "Edit", "index": 1}, PASSWORD)
                self.driver.wait_until(lambda: self.driver.state(user, {"text": "&Ok"})["enabled"], "the OK button")
                self.driver.click(user, {"text": "&Ok"})
                self.driver.wait_window(MAIN)
                self.wait_record("/list-hosts.php")
                self.assertEqual(self.reg_value("Username"), USER)
            with self.subTest("the unlock password's error", notice=notice):
                self.setUp()
                self.secret("TrayPassword", "s3cret")
                self.start()
                self.wait_record("/pellarupdate.php")
                self.driver.wait_gone(MAIN)
                self.unlock("wrong")
                self.driver.wait_window(error)
                self.tray_show(notice)
                self.handled_so_far()
                self.assertFalse(self.driver.exists(password), "the unlock dialog shows without its loop")
                self.assertTrue(self.driver.exists(error))
                self.driver.click(error, {"text": "OK"})
                self.driver.wait_gone(error)
                self.unlock("s3cret")
                self.driver.wait_window(MAIN)

    def test_told_to_end_while_the_service_stops_the_program_ends_at_once(self):
        """OK in Options restarts a ticked service or removes an unticked one and waits for its stop;
        the installer's end request during that wait ends the program while the service is still
        on its way down."""
        def tool(*args):
            return self.wine(os.path.join(HELPERS, "service_tool.exe"), *args, check=False).stdout.strip()

        # The stand-in service stays "stop pending" for a while after it is asked to stop.
        command = '"%s" 20000' % windows_path(os.path.join(HELPERS, "test_service.exe"))
        options = {"class": "TOptions", "title": "Options"}
        service_box = {"text": "Run as a system service"}
        for ticked in [True, False]:
            with self.subTest("restart" if ticked else "removal"):
                self.setUp()
                tool("install", command)
                try:
                    tool("start")
                    wait_for(lambda: tool("state") == "running", 30, "the service")
                    self.steady()
                    self.driver.click(MAIN, {"text": "&Options"})
                    self.driver.wait_window(options)
                    self.assertEqual(self.driver.state(options, service_box)["checked"], 1)
                    if not ticked:
                        self.driver.click(options, service_box)
                        self.driver.wait_until(lambda: not self.driver.state(options, service_box)["checked"],
                                               "the unticked box")
                    self.driver.click(options, {"text": "&Ok"})
                    wait_for(lambda: tool("state") == "stopping", 30, "the service's stop")
                    self.driver.send(MAIN, WM_TERMINATEGUI)
                    self.ended()
                    self.assertEqual(tool("state"), "stopping", "the program waited for the service")
                finally:
                    tool("remove")
                    wait_for(lambda: tool("state") == "absent", 60, "the stand-in service's removal")

    def test_a_missing_unlock_password_wipes_the_account(self):
        self.wine("reg", "delete", KEY, "/v", "TrayPassword", "/f")
        self.reg_set("Hosts", "REG_SZ", HOSTS)
        self.start()
        self.driver.wait_window(MAIN)
        self.driver.wait_until(lambda: self.reg_value("TrayPassword") is not None, "the stored empty password")
        self.assertIsNone(self.reg_value("Username") or None)
        self.assertEqual(self.reg_value("Hosts"), "")
        self.assertEqual(self.driver.rows(MAIN, LIST), [(False, "Groups"), (False, "Hosts")])

    def test_a_second_start_hands_over_to_the_running_one(self):
        self.steady()
        self.start()
        self.wait_record("/pellarupdate.php", 2)
        self.wait_message("Pellar already running, switching to running copy.")
        self.assertTrue(self.driver.exists(MAIN))

    def test_once_ends_after_its_round_whatever_happens(self):
        cases = [("ticked rows", {}, "office|home-.example.org|"),
                 ("nothing ticked", {}, ""),
                 ("a failed host list", {"replies": {"/list-hosts.php": {"status": 500, "body": "x"}}}, "office|"),
                 ("a failed batch", {"replies": {"/pellarupdate.php": {"status": 500, "body": "x"}}}, "office|"),
                 ("a failed address check", {"replies": {"/ip.php": {"status": 500, "body": "x"}}}, "office|")]
        for label, server, checked in cases:
            with self.subTest(label):
                self.setUp()
                self.reg_set("Checked", "REG_SZ", checked)
                self.server(**server)
                self.start("-Once")
                self.ended()
                messages = self.messages()
                self.assertEqual(messages[-1], "***Logging ending.***", messages)
                self.assertIn("Checking Remote IP Address.", messages)

    def test_service_status_from_another_program_is_logged(self):
        self.steady()
        for wparam, lparam in [(0, 1), (1, 3), (1, 1), (1, 2)]:
            self.driver.send(MAIN, WM_SERVICESTATUS, wparam, lparam)
        folder = r"C:\Program Files\%s" % FOLDER_NAME
        started = ("SERVICE: Started sucessfully.  Service will log to <font color=clGreen>%s\\Service.log</font> and "
                   "will not process updates while graphical version is running." % folder)
        messages = self.wait_message("SERVICE: Stopped sucessfully.")
        service = [m for m in messages if m.startswith("SERVICE:")]
        self.assertEqual(service, [started, "SERVICE: Stopped sucessfully."])
        self.driver.send(MAIN, WM_UPDATEALL)
        self.wait_record("/pellarupdate.php", 2)

    def test_terminate_gui_ends_the_program_from_any_modal_state(self):
        def account_dialog():
            self.steady()
            self.driver.click(MAIN, {"text": "&Edit"})
            self.driver.wait_window({"class": "TUser"})

        def first_run_dialog():
            self.wine("reg", "delete", KEY, "/v", "Username", "/f")
            self.start()
            self.driver.wait_window({"class": "TUser"})

        def first_run_box():
            first_run_dialog()
            self.driver.close({"class": "TUser"})
            self.driver.wait_window({"class": "#32770", "title": "Orvane Pellar"})

        def about_box():
            self.steady()
            self.driver.tray(MAIN, "right")
            self.driver.wait_until(lambda: self.driver.run("menu", check=False).returncode == 0, "the tray menu")
            self.driver.choose_menu("&About")
            self.driver.wait_window({"class": "TAbout"})

        def tray_menu():
            self.steady()
            self.driver.tray(MAIN, "right")
            self.driver.wait_until(lambda: self.driver.run("menu", check=False).returncode == 0, "the tray menu")

        for state in [account_dialog, first_run_dialog, first_run_box, about_box, tray_menu]:
            with self.subTest(state.__name__):
                self.setUp()
                state()
                self.driver.send(MAIN, WM_TERMINATEGUI)
                self.ended()
                self.assertEqual(self.messages()[-1], "***Logging ending.***")

    def test_a_retired_version_ends_at_its_start(self):
        self.reg_set("Expiredv2.1.3", "REG_DWORD", "1")
        self.start()
        box = {"class": "#32770", "title": "Orvane Pellar "}
        self.driver.wait_window(box)
        self.assertIn("This version (v2.1.3) of the Orvane Pellar has expired.", "".join(self.driver.controls(box)))
        self.driver.click(box, {"text": "OK"})
        self.ended()
        self.assertEqual(self.new_records(), [])

    def test_the_splash_shows_before_the_window(self):
        self.wine("reg", "delete", KEY, "/v", "DisplaySplash", "/f")
        self.start()
        splash = {"class": "TSplashScreen"}
        self.driver.wait_window(splash)
        self.assertFalse(self.driver.exists(MAIN))
        self.driver.wait_gone(splash, timeout_ms=30000)
        self.driver.wait_window(MAIN)
        self.wait_record("/pellarupdate.php")


if __name__ == "__main__":
    if not (BUILD and PROGRAM and HELPERS) or "PELLAR_SERVER_CONTROL" not in os.environ:
        sys.exit("usage: with_update_server.sh main_window_e2e_test.py <build folder> <Pellar20.exe> <helpers>")
    unittest.main()
