"""Drives the windows of a Windows program under Wine in end-to-end tests, through the window
driver (tests/helpers/window_driver.cpp, built as window_driver.exe beside the tests), and takes
screenshots of them from the build's X screen.

    desktop = WineDesktop(build_folder, "gallery")     # the build's prefix and screen
    program = desktop.start("C:/path/Pellar20.exe")   # inside a Wine desktop of its own
    driver = desktop.driver()
    main = {"class": "TPellar", "title": "Orvane Pellar v2.1.3"}
    driver.wait_window(main)
    driver.click(main, {"text": "&Edit"})
    driver.wait_until(lambda: driver.text(main, {"id": 100}) == "me@example.org", "the account")
    desktop.screenshot("main.png", main)
    desktop.stop(program)

A window is given as a dict of "class" and/or "title"; a control of it as a dict of "id", "text"
or "cclass" (the control's window class) with an optional "index" (the n-th match from 0).
Every wait waits for its condition with a time limit that fails the test when it passes.
"""

import os
import re
import subprocess
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def wine_environment(build):
    """The environment of the build's Wine prefix with its server and X screen running."""
    script = 'source "%s/scripts/wine-env.sh" "%s" && pellar_wine_up >/dev/null && env -0' % (ROOT, build)
    out = subprocess.run(["bash", "-c", script], stdin=subprocess.DEVNULL, capture_output=True, check=True).stdout
    env = {}
    for entry in out.decode(errors="replace").split("\0"):
        if "=" in entry:
            name, value = entry.split("=", 1)
            env[name] = value
    return env


class DriverError(AssertionError):
    pass


class Driver:
    """The window driver's commands; each runs window_driver.exe once."""

    def __init__(self, env, driver_exe, desktop=None):
        self.env = env
        self.driver_exe = driver_exe
        self.desktop = desktop

    def run(self, command, window=None, control=None, *arguments, timeout_ms=None, check=True):
        args = ["wine", self.driver_exe, command, *arguments]
        for name, value in (window or {}).items():
            args += ["--" + name, str(value)]
        for name, value in (control or {}).items():
            args += ["--" + name, str(value)]
        if self.desktop:
            args += ["--desktop", self.desktop]
        if timeout_ms is not None:
            args += ["--timeout", str(timeout_ms)]
        if command == "click-mouse":
            args[2] = "click"
            args.append("--mouse")
        result = subprocess.run(args, env=self.env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                errors="replace", timeout=120)
        if check and result.returncode != 0:
            raise DriverError("window_driver %s %s %s failed (%d): %s" %
                              (command, window, control, result.returncode, result.stderr.strip()))
        return result

    def output(self, command, window=None, control=None, *arguments):
        return self.run(command, window, control, *arguments).stdout.rstrip("\r\n")

    # Finding and waiting.
    def windows(self):
        return self.output("windows").splitlines()

    def controls(self, window):
        return self.output("controls", window).splitlines()

    def wait_window(self, window, timeout_ms=20000, hidden=False):
        """Waits until the window shows (with hidden: until it exists, shown or not)."""
        return self.run("wait-window", self._hidden(window, hidden), None, timeout_ms=timeout_ms).stdout.strip()

    def wait_gone(self, window, timeout_ms=20000, hidden=False):
        """Waits until no such window shows (with hidden: until none exists at all)."""
        self.run("wait-gone", self._hidden(window, hidden), None, timeout_ms=timeout_ms)

    def wait_painted(self, window, timeout_ms=20000):
        """Waits until the window (with everything in it) has painted, before a screenshot."""
        self.run("wait-painted", window, None, timeout_ms=timeout_ms)

    def exists(self, window, hidden=False):
        return self.run("wait-window", self._hidden(window, hidden), None, timeout_ms=0, check=False).returncode == 0

    @staticmethod
    def _hidden(window, hidden):
        return dict(window, hidden="yes") if hidden else window

    def wait_until(self, condition, what, timeout=20.0):
        """Looks at condition() until it holds; fails when it has not held for `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            if condition():
                return
            if time.monotonic() >= deadline:
                raise DriverError("waited %.0f s in vain for %s" % (timeout, what))
            time.sleep(0.05)  # between two looks

    # Reading.
    def rect(self, window, control=None):
        return tuple(int(v) for v in self.output("rect", window, control).split())

    def caret(self, window, control=None):
        """Where the caret of the window's thread is on the screen: left, top, right, bottom."""
        return tuple(int(v) for v in self.output("caret", window, control).split())

    def text(self, window, control=None):
        return self.output("text", window, control)

    def state(self, window, control=None):
        return {k: int(v) for k, v in re.findall(r"(\w+)=(\d+)", self.output("state", window, control))}

    def rows(self, window, control):
        """The list view's rows as (checked, text)."""
        rows = []
        for line in self.output("rows", window, control).splitlines():
            checked, text = line.split("\t", 1)
            rows.append((checked == "1", text))
        return rows

    def images(self, window, control):
        """The list view's rows' picture numbers (-1: none)."""
        return [int(line) for line in self.output("images", window, control).splitlines()]

    def style(self, window, control=None):
        """The window's style and extended style."""
        return {k: int(v, 16) for k, v in re.findall(r"(\w+)=0x([0-9a-f]+)", self.output("style", window, control))}

    def menu(self):
        """The popup menu on the screen as (enabled, text); a separator is "-"."""
        entries = []
        for line in self.output("menu").splitlines():
            enabled, text = line.split("\t", 1)
            entries.append((enabled == "1", text))
        return entries

    # Acting.
    def click(self, window, control=None, mouse=False, at=None):
        """A click: BM_CLICK, or with the mouse at the middle (or at the offset `at`, (x, y) from
        the control's top-left corner)."""
        self.run("click-mouse" if mouse else "click", window, self._at(control, at))

    def right_click(self, window, control=None, at=None):
        self.run("right-click", window, self._at(control, at))

    def hover(self, window, control=None, at=None):
        self.run("hover", window, self._at(control, at))

    @staticmethod
    def _at(control, at):
        if at is None:
            return control
        return dict(control or {}, x=at[0], y=at[1])

    def set_text(self, window, control, text):
        self.run("set-text", window, control, text)

    def type(self, window, control, text):
        self.run("type", window, control, text)

    def keys(self, window, *keys):
        self.run("keys", window, None, *keys)

    def check_row(self, window, control, row, checked):
        self.run("check-row", window, control, str(row), "1" if checked else "0")

    def choose_menu(self, text):
        self.run("choose-menu", None, None, text)

    def close(self, window):
        self.run("close", window)

    def send(self, window, message, wparam=0, lparam=0, timeout_ms=None):
        """Sends a message to the window (shown or hidden) and returns the answer."""
        return int(self.run("send", window, None, str(message), str(wparam), str(lparam),
                            timeout_ms=timeout_ms).stdout.strip())

    def post(self, window, message, wparam=0, lparam=0):
        self.run("post", window, None, str(message), str(wparam), str(lparam))

    def tray(self, window, click):
        """A "left", "right" or "double" click on the window's program's tray icon, as the shell
        reports it to the program."""
        self.run("tray", window, None, click)


class WineDesktop:
    """Programs in a Wine desktop of their own on the build's X screen (windows there have frames
    and take the keyboard as on Windows), with the driver working in the same desktop."""

    def __init__(self, build, name="pellartest", size="1024x768"):
        self.build = build
        self.name = name
        self.size = size
        self.env = wine_environment(build)
        self.driver_exe = os.path.join(build, "tests", "window_driver.exe")

    def start(self, program, *args, log=None):
        out = open(log, "w") if log else subprocess.DEVNULL
        process = subprocess.Popen(["wine", "explorer", "/desktop=%s,%s" % (self.name, self.size), program, *args],
                                   env=self.env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        if log:
            out.close()  # the program writes through its own copy
        return process

    def stop(self, process, window=None, timeout=30):
        """Asks the program's window to close (when given), then waits for the program to end."""
        if window:
            self.driver().run("close", window, check=False)
        try:
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise DriverError("the program did not end within %d s" % timeout)

    def driver(self):
        return Driver(self.env, self.driver_exe, self.name)

    def origin(self):
        """Where the desktop's window lies on the X screen."""
        try:
            tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True, text=True,
                                  errors="replace").stdout
        except FileNotFoundError:
            return 0, 0
        for line in tree.splitlines():
            if '"%s - Wine desktop"' % self.name in line:
                m = re.search(r"\d+x\d+\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)", line)
                if m:
                    return int(m.group(3)), int(m.group(4))
        return 0, 0

    def screenshot(self, path, window=None, control=None, painted=()):
        """Writes a PNG of the screen, or of the window's (or control's) rectangle on it, once the
        window and the `painted` windows have painted."""
        for shown in ([window] if window else []) + list(painted):
            self.driver().wait_painted(shown)
        args = ["import", "-window", "root"]
        if window:
            left, top, right, bottom = self.driver().rect(window, control)
            x, y = self.origin()
            args += ["-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left + x, top + y), "+repage"]
        subprocess.run(args + [path], env=self.env, check=True, capture_output=True)
        return path
