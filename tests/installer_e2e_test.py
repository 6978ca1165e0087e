#!/usr/bin/env python3
"""The real PellarSetup.exe in the build's Wine prefix, driven page by page as a user would: a first
install into a clean folder and the uninstall afterwards, an install by a user who is no
administrator, an upgrade over an older client whose window is open and whose service runs, a
service whose entry cannot be removed, a failed install, a stopped service and a cancelled setup.
Each is checked through what a user's system holds afterwards: the files, the Start-menu group and
its shortcuts, the uninstall entry, the client's settings, the service manager and the folder's
access list. Leaves installer_intro.png, installer_setup.png, installer_long_folder.png,
installer_changes.png, installer_progress.png and installer_finish.png in the working folder.

Run by CTest inside tools/with_update_server.sh (a client started by the installer, and the
client's service, talk to the stand-in server on 127.0.0.1):
  installer_e2e_test.py <build folder> <PellarSetup.exe> <carried Pellar20.exe> <helpers folder>
                        <Readme.txt>
"""

import glob
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_prefix  # noqa: E402
from server_record import control, records as server_records, wait_for  # noqa: E402
from window_driver import WineDesktop  # noqa: E402
from wine_prefix import read_text, windows_path  # noqa: E402

BUILD, SETUP, CLIENT, HELPERS, README = (sys.argv[1:6] if len(sys.argv) >= 6 else (None,) * 5)
del sys.argv[1:6]

VERSION = "v2.1.3"
INSTALLER = {"class": "TOrvaneInstaller", "title": "Installing Orvane Pellar " + VERSION}
MESSAGE = {"class": "#32770", "title": "Orvane Pellar Installer"}
CONFIRM = {"class": "#32770", "title": "Confirm"}
UNINSTALLER = {"class": "#32770", "title": "Orvane Pellar " + VERSION}
SETTINGS_KEY = r"HKLM\Software\Halvorn\Pellar"
# Where the settings store keeps a user's settings who is no administrator.
USER_SETTINGS_KEY = r"HKCU\Software\Halvorn\Pellar"
UNINSTALL_KEY = r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Orvane Pellar"
SHELL_FOLDERS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders"
# Folders of the tests' own, with blanks: every command line must quote them.
FRESH = r"C:\Pellar Setup Test"
OLD = r"C:\Pellar Old Test"
NO_PARENT = r"C:\Pellar No Such Parent\Orvane"
LONG_FOLDER = r"C:\Program Files\A folder with a rather long name\and another one below it\Orvane Pellar"
# Rights that change a folder or what it holds.
WRITE_RIGHTS = 0x00000002 | 0x00000004 | 0x00000010 | 0x00000040 | 0x00000100 | 0x00010000 | 0x00040000 | \
    0x00080000 | 0x10000000 | 0x40000000
SYSTEM, ADMINISTRATORS, EVERYONE = "S-1-5-18", "S-1-5-32-544", "S-1-1-0"
USER, PASSWORD = "tester@example.org", "p&ss w%rd"
HOSTS = "#,home.example.org|office,pc1.example.org|"


def prefix():
    return wine_prefix.prefix(BUILD)


def unix_path(windows_path):
    drive, rest = windows_path.split(":", 1)
    assert drive.upper() == "C", windows_path
    return os.path.join(prefix(), "drive_c", *[p for p in rest.split("\\") if p])


def wine(*args, check=True, timeout=120):
    return wine_prefix.run(BUILD, *args, check=check, timeout=timeout)


def tool(*args, check=True):
    return wine(os.path.join(HELPERS, "service_tool.exe"), *args, check=check)


def probe(*args):
    return wine(os.path.join(HELPERS, "install_probe.exe"), *args).stdout.replace("\r", "")


def reg_values(key):
    """A key's values as {name: (type, text)}; None when the key is missing."""
    return wine_prefix.reg_values(BUILD, key)


def reg_set(key, name, kind, value):
    wine_prefix.reg_set(BUILD, key, name, kind, value)


def programs_folder():
    """The current user's Start-menu "Programs" folder on the Unix side."""
    return unix_path(reg_values(SHELL_FOLDERS)["Programs"][1])


def group_folder():
    return os.path.join(programs_folder(), "Orvane")


def service_state():
    return probe("service").strip()


def remove_service():
    tool("remove", check=False)
    wait_for(lambda: service_state() == "absent", 60, "the service to be gone")


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def acl_entries(folder):
    """(protected, [(sid, mask)]) of a folder's access list, allowing entries only."""
    lines = probe("acl", folder).splitlines()
    protected = lines[0] == "protected 1"
    entries = []
    for line in lines[1:]:
        sid, mask, _flags = line.split()
        entries.append((sid, int(mask, 16)))
    return protected, entries


def writers(entries):
    return {sid for sid, mask in entries if mask & WRITE_RIGHTS}


class InstallerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.readme = read_bytes(README)
        cls.client = read_bytes(CLIENT)
        # Windows always has Marlett, which draws the copy page's ticks; this Wine finds its own
        # copy only in the prefix's font folder.
        fonts = os.path.join(prefix(), "drive_c", "windows", "Fonts")
        marlett = glob.glob("/usr/share/wine/fonts/marlett.ttf") + glob.glob("/usr/lib/*/wine/fonts/marlett.ttf")
        cls.added_font = marlett and not os.path.exists(os.path.join(fonts, "marlett.ttf"))
        if cls.added_font:
            shutil.copy(marlett[0], fonts)
        # Windows opens a text file in Notepad; this prefix has Notepad's class but not the link
        # from ".txt" to it.
        cls.added_association = reg_values(r"HKCR\.txt") is None
        if cls.added_association:
            wine("reg", "add", r"HKCR\.txt", "/ve", "/d", "txtfile", "/f")

    @classmethod
    def tearDownClass(cls):
        if cls.added_association:
            wine("reg", "delete", r"HKCR\.txt", "/f", check=False)
        if cls.added_font:
            os.remove(os.path.join(prefix(), "drive_c", "windows", "Fonts", "marlett.ttf"))

    def setUp(self):
        # A desktop of each test's own: nothing that an earlier test left behind can stand in its way.
        self.desktop = WineDesktop(BUILD, "setup%d-%s" % (os.getpid(), self._testMethodName[5:25]))
        self.driver = self.desktop.driver()
        self.processes = []
        self.old_window = None
        self.service_holder = None
        self.clean()
        # A client that the installer starts talks to the stand-in server only.
        reg_set(SETTINGS_KEY, "ServerHost", "REG_SZ", "127.0.0.1")
        reg_set(SETTINGS_KEY, "WebHost", "REG_SZ", "127.0.0.1")
        reg_set(SETTINGS_KEY, "StayOnline", "REG_DWORD", "0")
        reg_set(SETTINGS_KEY, "DisplaySplash", "REG_DWORD", "0")

    def tearDown(self):
        # Whatever a failed test left open is closed, its questions answered.
        windows = ({"class": "TPellar"}, {"class": "Notepad"}, INSTALLER)

        def closed():
            for box, button in ((CONFIRM, "&Yes"), (MESSAGE, "OK"), (MESSAGE, "&Yes"), (UNINSTALLER, "&No"),
                                (UNINSTALLER, "OK")):
                if self.driver.exists(box):
                    self.driver.run("click", box, {"text": button}, check=False)
            open_windows = [w for w in windows if self.driver.exists(w)]
            for window in open_windows:
                self.driver.close(window)
            return not open_windows

        wait_for(closed, 60, "the test's windows to close")
        self.end_old_window()
        self.release_service()
        for process in self.processes:
            try:
                process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.clean()

    def clean(self):
        remove_service()
        for key in (UNINSTALL_KEY, SETTINGS_KEY, USER_SETTINGS_KEY):
            wine("reg", "delete", key, "/f", check=False)
        for folder in (FRESH, OLD, NO_PARENT.rsplit("\\", 1)[0]):
            shutil.rmtree(unix_path(folder), ignore_errors=True)
        shutil.rmtree(group_folder(), ignore_errors=True)

    # --- driving the wizard ------------------------------------------------------------------

    def end_old_window(self):
        """Lets the stand-in for the old client go (a hidden window, found by its caption)."""
        if self.old_window:
            self.desktop.start(os.path.join(HELPERS, "program_window_stub.exe"), "--close",
                               self.old_window).wait(timeout=60)
            self.old_window = None

    def hold_service_deleted(self):
        """Has the service deleted by another program that keeps it open: its entry stays
        registered, and the installer cannot remove it."""
        self.service_holder = os.path.join(os.getcwd(), "installer_service_held.txt")
        if os.path.exists(self.service_holder):
            os.remove(self.service_holder)
        self.processes.append(self.desktop.start(os.path.join(HELPERS, "service_tool.exe"), "hold-deleted",
                                                 windows_path(self.service_holder)))
        wait_for(lambda: "held" in read_text(self.service_holder), 30, "the service held deleted")

    def release_service(self):
        if self.service_holder:
            os.remove(self.service_holder)
            self.service_holder = None

    def start_installer(self, administrator=True):
        if administrator:
            process = self.desktop.start(SETUP)
        else:
            process = self.desktop.start(os.path.join(HELPERS, "as_non_admin.exe"), windows_path(SETUP))
        self.processes.append(process)
        self.driver.wait_window(INSTALLER)
        return process

    def text(self, control):
        return self.driver.text(INSTALLER, control)

    def visible(self, text):
        return self.driver.state(INSTALLER, {"text": text})["visible"] == 1

    def checked(self, text):
        return self.driver.state(INSTALLER, {"text": text})["checked"] == 1

    def untick(self, text):
        self.driver.click(INSTALLER, {"text": text})
        self.driver.wait_until(lambda: not self.checked(text), "%s unticked" % text)

    def next(self):
        self.driver.click(INSTALLER, {"text": "&Next"})

    def wait_page(self, label):
        self.driver.wait_until(lambda: self.visible(label), "the page with %r" % label)

    def answer(self, box, button):
        """Answers a message box; returns its text once it has gone (another one may follow it)."""
        self.driver.wait_window(box)
        text = self.driver.text(box, {"id": 0xFFFF})
        self.driver.click(box, {"text": button})

        def gone():
            shown = self.driver.run("text", box, {"id": 0xFFFF}, check=False)
            return shown.returncode != 0 or shown.stdout.rstrip("\r\n") != text

        self.driver.wait_until(gone, "the box %r to go" % text)
        return text

    def wait_finished(self, timeout=120):
        self.driver.wait_until(lambda: self.text({"id": 1}) == "&Finish" and
                               self.driver.state(INSTALLER, {"id": 1})["enabled"] == 1, "Finish", timeout)

    def shot(self, name):
        path = self.desktop.screenshot(os.path.abspath(name), INSTALLER)
        self.assertTrue(os.path.getsize(path) > 0)

    def setup_page(self, folder):
        """From the Introduction page to Installer Setup, and the folder typed in."""
        self.next()
        self.wait_page("Add Program Group")
        self.driver.set_text(INSTALLER, {"cclass": "Edit", "index": 0}, folder)

    def assert_long_folder_shows_its_end(self, edit):
        """A folder typed to the end of the edit and beyond: its end, where the caret is, stays
        left of the folder button."""
        self.driver.set_text(INSTALLER, edit, "")
        self.driver.type(INSTALLER, edit, LONG_FOLDER)
        self.driver.wait_until(lambda: self.driver.text(INSTALLER, edit) == LONG_FOLDER, "the long folder typed")
        holder_left = self.driver.rect(INSTALLER, {"cclass": "PellarEditButtonHolder"})[0]
        self.assertLessEqual(self.driver.caret(INSTALLER, edit)[2], holder_left)
        self.shot("installer_long_folder.png")

    def finish(self):
        # The installer's desktop may stay for what the installer started: its window going is the end.
        self.driver.click(INSTALLER, {"text": "&Finish"})
        self.driver.wait_gone(INSTALLER)

    # --- what the install left ---------------------------------------------------------------

    def assert_files(self, folder):
        self.assertEqual(read_bytes(os.path.join(unix_path(folder), "Pellar20.exe")), self.client)
        self.assertEqual(read_bytes(os.path.join(unix_path(folder), "Readme.txt")), self.readme)

    def assert_uninstall_entry(self, folder):
        program = folder + r"\Pellar20.exe"
        self.assertEqual(reg_values(UNINSTALL_KEY), {
            "DisplayIcon": ("REG_SZ", program),
            "DisplayName": ("REG_SZ", "Orvane Pellar (remove only)"),
            "DisplayVersion": ("REG_SZ", VERSION),
            "HelpLink": ("REG_SZ", "http://www.orvane.net/pellar/help/"),
            "Publisher": ("REG_SZ", "Halvorn & Orvane"),
            "UninstallString": ("REG_SZ", '"%s" -uninstall' % program),
            "URLInfoAbout": ("REG_SZ", "http://www.orvane.net/"),
            "URLUpdateInfo": ("REG_SZ", "http://www.orvane.net/pellar/downloads.php"),
        })

    def assert_group(self, folder):
        program, readme = folder + r"\Pellar20.exe", folder + r"\Readme.txt"
        expected = {
            "Orvane Pellar.lnk": (program, "", "Run Orvane Pellar", "", "0"),
            "Readme.lnk": (readme, "", "View Orvane Pellar Readme", "", "0"),
            "Uninstall Orvane Pellar.lnk": (program, "-uninstall", "Uninstall Orvane Pellar", "shell32.dll", "32"),
        }
        self.assertEqual(sorted(os.listdir(group_folder())), sorted(expected))
        for name, (target, arguments, description, icon, index) in expected.items():
            link = dict(line.split("=", 1) for line in probe("link", windows_path(os.path.join(group_folder(), name)))
                        .splitlines())
            self.assertEqual(link["target"].lower(), target.lower(), name)
            self.assertEqual((link["arguments"], link["description"], link["index"]), (arguments, description, index),
                             name)
            self.assertTrue(link["icon"].lower().endswith(icon), name)

    def assert_new_folder_access(self, folder, administrator):
        """A folder that the installer made: an administrator's only the system and administrators
        may change; any other user's is as it inherits, and its creator may add files to it. (Wine
        keeps a folder's access list only as its Unix mode, whose owner is the installing user and
        which knows no protection; so an administrator's own account shows among the writers.)"""
        protected, entries = acl_entries(folder)
        user = probe("user").strip()
        if administrator:
            self.assertIn(SYSTEM, writers(entries), entries)
            self.assertLessEqual(writers(entries), {SYSTEM, ADMINISTRATORS, user}, entries)
            # Nothing taken over from the folder above, where everyone may read.
            self.assertNotIn(EVERYONE, [sid for sid, _ in entries])
        else:
            self.assertFalse(protected, entries)
            may_add = wine(os.path.join(HELPERS, "as_non_admin.exe"),
                           windows_path(os.path.join(HELPERS, "install_probe.exe")), "may-add-file", folder,
                           check=False).returncode
            self.assertEqual(may_add, 0, "the installing user may not add files to it: %s" % entries)

    def assert_tray_password(self, stored):
        values = reg_values(SETTINGS_KEY)
        if not stored:
            self.assertNotIn("TrayPassword", values)
            return
        # Protected, and read by the client as the empty password.
        self.assertEqual(values["TrayPassword"][0], "REG_SZ")
        self.assertTrue(values["TrayPassword"][1].startswith("dp1:"), values["TrayPassword"])
        self.assertEqual(probe("secret", "TrayPassword").strip(), "value=")

    # --- the tests ---------------------------------------------------------------------------

    def test_a_first_install_then_the_uninstall(self):
        self.start_installer()
        self.assertEqual(self.driver.state(INSTALLER, {"cclass": "PellarImage"})["visible"], 1)
        self.assertTrue(self.visible("Please be online before continuing setup as it is needed for configuration."))
        self.shot("installer_intro.png")

        self.next()
        self.wait_page("Add Program Group")
        edit = {"cclass": "Edit", "index": 0}
        # No earlier install: below the system's program folder.
        self.assertEqual(self.driver.text(INSTALLER, edit), r"C:\Program Files\Orvane")
        for box in ("Add Program Group", "Launch Orvane Pellar", "View Readme", "View Changes"):
            self.assertTrue(self.checked(box), box)
        self.shot("installer_setup.png")
        self.assert_long_folder_shows_its_end(edit)
        self.driver.set_text(INSTALLER, edit, FRESH)

        self.next()
        memo = {"cclass": "Edit", "index": 1}
        self.driver.wait_until(lambda: self.driver.state(INSTALLER, memo)["visible"] == 1, "the Changes page")
        history = self.readme.decode("latin-1")
        history = history[history.index("Version History\r\n"):].replace("\r\n", "\n").rstrip("\n")
        self.assertEqual(self.driver.text(INSTALLER, memo).replace("\r\n", "\n").rstrip("\n"), history)
        self.shot("installer_changes.png")

        self.next()
        self.wait_finished()
        for label in ("Extracting Files...", "Creating Program Group...", "Installation complete.  If you chose to "
                      "launch the Orvane Pellar, please click finish to do so and start the configuration of the "
                      "program.  If not, please click finish, and run the Pellar when you are ready."):
            self.assertTrue(self.visible(label), label)
        self.assertFalse(self.visible("Shutting down old version..."))
        self.assertFalse(self.visible("&Cancel"))
        self.shot("installer_finish.png")

        self.assert_files(FRESH)
        self.assert_group(FRESH)
        self.assert_uninstall_entry(FRESH)
        self.assert_tray_password(stored=True)
        values = reg_values(SETTINGS_KEY)
        self.assertNotIn("DisplaySplash", values)
        self.assertEqual(values["ServerHost"], ("REG_SZ", "127.0.0.1"))
        self.assert_new_folder_access(FRESH, administrator=True)

        # Finish starts the client and opens the readme.
        self.finish()
        folder = unix_path(FRESH)
        log = wait_for(lambda: glob.glob(os.path.join(folder, "Pellar - *.log")), 30, "the client's log")[0]
        wait_for(lambda: "***Logging started.***" in read_text(log), 30, "the client's start")
        notepad = {"class": "Notepad"}
        self.driver.wait_window(notepad)
        self.assertIn("Readme", self.driver.text(notepad))
        self.driver.close(notepad)
        self.driver.wait_gone(notepad)

        # The uninstaller removes what the installer made.
        self.processes.append(self.desktop.start(unix_path(FRESH) + "/Pellar20.exe", "-uninstall"))
        self.assertIn("Are you sure you wish to uninstall Orvane Pellar", self.answer(UNINSTALLER, "&Yes"))
        self.assertEqual(self.answer(UNINSTALLER, "OK"), "Uninstall complete.")
        wait_for(lambda: not os.path.exists(os.path.join(folder, "Pellar20.exe")), 60, "the program's removal")
        self.assertIsNone(reg_values(UNINSTALL_KEY))
        self.assertIsNone(reg_values(SETTINGS_KEY))
        self.assertFalse(os.path.exists(group_folder()))

    def test_an_upgrade_ends_the_old_client_and_restarts_its_service(self):
        old = unix_path(OLD)
        os.makedirs(old)
        shutil.copy(CLIENT, os.path.join(old, "Pellar20.exe"))
        for name, text in (("Readme.txt", b"The old readme.\r\n"), ("Events.log", b"old events\r\n")):
            with open(os.path.join(old, name), "wb") as f:
                f.write(text)
        reg_set(UNINSTALL_KEY, "DisplayIcon", "REG_SZ", OLD + r"\Pellar20.exe")
        reg_set(UNINSTALL_KEY, "DisplayVersion", "REG_SZ", "v2.1.2")
        # An account whose hosts the service keeps current, on the stand-in server.
        control(username=USER, password=PASSWORD, hosts=HOSTS, echo="192.0.2.41", codes={}, replies={})
        reg_set(SETTINGS_KEY, "Username", "REG_SZ", USER)
        tool("secret", "Password", PASSWORD)
        reg_set(SETTINGS_KEY, "Hosts", "REG_SZ", HOSTS)
        reg_set(SETTINGS_KEY, "Checked", "REG_SZ", "home.example.org|")
        old_command = '"%s\\Pellar20.exe" -service' % OLD
        first_record = len(server_records())
        tool("install", old_command)
        tool("start")
        wait_for(lambda: service_state().startswith("running"), 30, "the old service")
        # Its check at the start is behind it: a later check comes from the new service.
        wait_for(lambda: [r for r in server_records()[first_record:] if r["path"] == "/ip.php"], 60,
                 "the old service's first request")
        access_before = acl_entries(OLD)
        # The old client's window, busy: it stays until it is let go.
        caption = "Orvane Pellar v2.1.2"
        record = os.path.join(os.getcwd(), "installer_old_window.txt")
        if os.path.exists(record):
            os.remove(record)
        self.processes.append(self.desktop.start(os.path.join(HELPERS, "program_window_stub.exe"),
                                                 windows_path(record), caption, "--hold"))
        self.old_window = caption
        wait_for(lambda: "ready 0 0" in read_text(record), 30, "the old client's window")

        process = self.start_installer()
        self.next()
        self.wait_page("Add Program Group")
        # Where the old version lives.
        self.assertEqual(self.driver.text(INSTALLER, {"cclass": "Edit", "index": 0}), OLD)
        for box in ("View Changes", "Launch Orvane Pellar", "View Readme"):
            self.untick(box)
        # The folder exists: No opens the folder browser and stays on the page.
        self.next()
        self.assertIn("The target directory already exists", self.answer(MESSAGE, "&No"))
        browser = {"class": "#32770", "title": "Browse for Folder"}
        self.driver.wait_window(browser)
        self.assertTrue(any("Please select the directory you wish to install the Orvane Pellar into." in line
                            for line in self.driver.controls(browser)))
        self.driver.click(browser, {"text": "Cancel"})
        self.driver.wait_gone(browser)
        self.assertTrue(self.visible("Add Program Group"))
        self.assertEqual(self.driver.text(INSTALLER, {"cclass": "Edit", "index": 0}), OLD)
        # Yes goes on, past the Changes page.
        self.next()
        self.answer(MESSAGE, "&Yes")
        self.wait_page("Shutting down old version...")
        wait_for(lambda: "terminategui 0 0" in read_text(record), 30, "the old client asked to end")
        self.shot("installer_progress.png")
        # While the copy page works, the window stays: a close is refused without a question. The
        # tick posted after it shows that the close has been handled.
        self.driver.close(INSTALLER)
        self.driver.click(INSTALLER, {"text": "View Changes"})
        self.driver.wait_until(lambda: self.checked("View Changes"), "the tick after the close")
        self.assertTrue(self.driver.exists(INSTALLER))
        self.assertFalse(self.driver.exists(CONFIRM))
        # An old client that does not go holds the install only so long: the user is told, and the
        # install goes on.
        self.driver.wait_window(MESSAGE, timeout_ms=100000)
        self.assertIn(caption + " did not close.", self.answer(MESSAGE, "OK"))

        self.end_old_window()
        first_record = len(server_records())
        self.wait_finished()
        self.assertTrue(self.visible("Shutting down old version..."))
        self.assert_files(OLD)
        self.assertFalse(os.path.exists(os.path.join(old, "Events.log")))
        self.assert_uninstall_entry(OLD)
        self.assert_tray_password(stored=False)  # v2.1.2 knew the tray password
        self.assertNotIn("DisplaySplash", reg_values(SETTINGS_KEY))
        # The service runs again, from the new program, and reaches the stand-in server.
        self.assertEqual(service_state(), "running " + old_command)
        wait_for(lambda: [r for r in server_records()[first_record:] if r["path"] == "/ip.php" and
                          r["headers"].get("User-Agent") == "Pellar Service " + VERSION], 60,
                 "the new service's first request")
        # A folder that existed keeps its access list.
        self.assertEqual(acl_entries(OLD), access_before)

        # The finished installer closes without asking.
        self.driver.close(INSTALLER)
        process.wait(timeout=60)

    def test_a_failed_install_restarts_the_service_and_says_what_failed(self):
        command = '"%s"' % windows_path(os.path.join(HELPERS, "test_service.exe"))
        tool("install", command)
        tool("start")
        wait_for(lambda: service_state().startswith("running"), 30, "the service")
        process = self.start_installer()
        self.setup_page(NO_PARENT)
        self.untick("View Changes")
        self.next()
        failure = self.answer(MESSAGE, "OK")
        self.assertTrue(failure.startswith("There was an error installing the Orvane Pellar.  Please rerun the "
                                           "installer.  You may want to try installing to a different directory."),
                        failure)
        self.assertIn(NO_PARENT + r"\Pellar20.exe", failure)
        self.assertIn("The Orvane Pellar service runs again as before.", failure)
        self.assertEqual(service_state(), "running " + command)
        # The Introduction page, and the question whether to cancel.
        self.assertIn("cancel the setup", self.answer(CONFIRM, "&Yes"))
        process.wait(timeout=60)
        self.assertFalse(os.path.exists(unix_path(NO_PARENT)))
        self.assertFalse(os.path.exists(group_folder()))

    def install_over_a_service_that_cannot_be_removed(self, starts_again):
        """A running service whose entry the installer cannot remove: once the files are in place,
        the old entry is started (creating the service anew fails while it is there). One that
        cannot start again is not running afterwards, and the user is told before Finish."""
        command = '"%s"' % windows_path(os.path.join(HELPERS, "test_service.exe"))
        if not starts_again:
            started = os.path.join(os.getcwd(), "installer_service_started.txt")
            if os.path.exists(started):
                os.remove(started)
            command += ' 0 "%s"' % windows_path(started)
        tool("install", command)
        tool("start")
        wait_for(lambda: service_state().startswith("running"), 30, "the service")
        self.hold_service_deleted()
        self.start_installer()
        self.setup_page(FRESH)
        for box in ("Add Program Group", "Launch Orvane Pellar", "View Readme", "View Changes"):
            self.untick(box)
        self.next()
        self.wait_page("Shutting down old version...")
        if starts_again:
            self.wait_finished()
            self.assertFalse(self.driver.exists(MESSAGE))
            self.assertEqual(service_state(), "running " + command)
        else:
            self.assertEqual(self.answer(MESSAGE, "OK"), "The Orvane Pellar service could not be started again.  "
                             "Please start it from the options of Orvane Pellar.")
            self.wait_finished()
            self.assertEqual(service_state(), "stopped " + command)
        self.assert_files(FRESH)
        self.finish()

    def test_an_old_service_that_cannot_be_removed_runs_again(self):
        self.install_over_a_service_that_cannot_be_removed(starts_again=True)

    def test_a_service_that_does_not_run_after_the_install_is_reported(self):
        self.install_over_a_service_that_cannot_be_removed(starts_again=False)

    def test_a_stopped_service_stays_as_it_is_and_no_group_without_the_tick(self):
        command = '"%s"' % windows_path(os.path.join(HELPERS, "test_service.exe"))
        tool("install", command)
        reg_set(UNINSTALL_KEY, "DisplayVersion", "REG_SZ", "v2.0.0")
        self.start_installer()
        self.setup_page(FRESH)
        for box in ("Add Program Group", "Launch Orvane Pellar", "View Readme", "View Changes"):
            self.untick(box)
        self.next()
        self.wait_finished()
        self.assertFalse(self.visible("Shutting down old version..."))
        self.assertFalse(self.visible("Creating Program Group..."))
        self.assertTrue(self.visible("Extracting Files..."))
        self.assertEqual(service_state(), "stopped " + command)
        self.assertFalse(os.path.exists(group_folder()))
        self.assert_files(FRESH)
        self.assert_tray_password(stored=True)  # v2.0.0 had none
        self.finish()
        self.assertEqual(service_state(), "stopped " + command)

    def test_a_user_who_is_no_administrator_installs_into_a_new_folder(self):
        self.start_installer(administrator=False)
        self.setup_page(FRESH)
        # The client that Launch would start reads this user's settings, which name no stand-in server.
        for box in ("Add Program Group", "Launch Orvane Pellar", "View Readme", "View Changes"):
            self.untick(box)
        self.next()
        self.wait_finished()
        self.assert_files(FRESH)
        self.assert_new_folder_access(FRESH, administrator=False)
        # The installer took the user for what the token says: its settings went to the user's own.
        self.assertIn("TrayPassword", reg_values(USER_SETTINGS_KEY) or {})
        self.assertNotIn("TrayPassword", reg_values(SETTINGS_KEY))
        self.finish()

    def test_cancel_asks_first_and_leaves_nothing(self):
        process = self.start_installer()
        self.driver.click(INSTALLER, {"text": "&Cancel"})
        self.assertEqual(self.answer(CONFIRM, "&No"), "Are you sure you wish to cancel the setup?")
        self.setup_page(FRESH)
        self.driver.close(INSTALLER)  # the close box asks the same
        self.answer(CONFIRM, "&Yes")
        process.wait(timeout=60)
        self.assertFalse(os.path.exists(unix_path(FRESH)))
        self.assertIsNone(reg_values(UNINSTALL_KEY))
        self.assertIn("DisplaySplash", reg_values(SETTINGS_KEY))
        self.assertFalse(os.path.exists(group_folder()))


if __name__ == "__main__":
    if not all((BUILD, SETUP, CLIENT, HELPERS, README)) or "PELLAR_SERVER_RECORD" not in os.environ:
        sys.exit("usage: with_update_server.sh installer_e2e_test.py <build> <PellarSetup.exe> <Pellar20.exe> "
                 "<helpers> <Readme.txt>")
    unittest.main()
