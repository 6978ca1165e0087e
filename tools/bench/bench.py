#!/usr/bin/env python3
"""Pellar's benchmark: measures and prints, one line per figure with its method on the line below.
It is a measurement, not a test: it ends with status 0 whether or not a target is met.

  1. Reaction of the service: from the echo reply that brings a new address to the first update
     request, both read from the stand-in server's record.
  2. The same for the window program.
  3. The log console: time per line added and painted, beside a RichEdit control fed the same text.
  4. Footprint: idle private memory above a do-nothing program that loads the same system
     libraries, idle processor time over a minute, and the stripped size of Pellar20.exe.

Run by scripts/bench.sh: first the console's part, which needs no server, then the report inside
the stand-in update server on 127.0.0.1:8245 (PELLAR_SERVER_*), which prints every figure:
  bench.py console|report <build folder> <Pellar20.exe> <benchmark programs> <test helpers> <work folder>
Nothing but 127.0.0.1 is contacted: the keep-alive option stays off.
"""

import glob
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests"))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from update_server import post_control, read_records  # noqa: E402
from server_record import wait_for  # noqa: E402
from window_driver import WineDesktop  # noqa: E402

WINE_RUN = os.path.join(ROOT, "scripts", "wine-run.sh")
KEY = r"HKLM\Software\Halvorn\Pellar"
FOLDER_NAME = "Pellar Bench"
USER, PASSWORD = "bench@example.org", "bench-pass"
MAIN_WINDOW = {"class": "TPellar", "title": "Orvane Pellar v2.1.3"}
# Milliseconds between two address checks: one a second while reactions are measured, the
# program's default while it idles.
QUICK_CHECKS, DEFAULT_CHECKS = "1000", "1800000"
ROUNDS = 10
IDLE_SECONDS = 60
IDLE_EVENT = "PellarBenchIdleEnd"
DESKTOP = "pellarbench"


def account_rows():
    """200 rows: five groups of two hosts each and 195 stand-alone hosts; every row ticked."""
    groups = ["group%d" % n for n in range(1, 6)]
    records = ["%s,member%d-%d.example.org|" % (g, n, m) for n, g in enumerate(groups, 1) for m in (1, 2)]
    hosts = ["host%03d.example.org" % n for n in range(1, 196)]
    records += ["#,%s|" % h for h in hosts]
    return "".join(records), "".join(name + "|" for name in groups + hosts), len(groups) + len(hosts)


HOSTS, CHECKED, ROWS = account_rows()


class NotMeasured(Exception):
    pass


def say(text):
    print("bench: " + text, file=sys.stderr, flush=True)


def wine(*args, check=True, timeout=120):
    result = subprocess.run([WINE_RUN, BUILD, *args], stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            errors="replace", timeout=timeout)
    if check and result.returncode != 0:
        raise NotMeasured("%s failed (%d): %s" % (os.path.basename(args[0]), result.returncode,
                                                   (result.stdout + result.stderr).strip()[-300:]))
    return result


def tool(*args, check=True):
    return wine(os.path.join(HELPERS, "service_tool.exe"), *args, check=check)


def probe(*args, check=True):
    return wine(os.path.join(PROGRAMS, "process_probe.exe"), *args, check=check)


def control(**changes):
    post_control(os.environ["PELLAR_SERVER_CONTROL"], changes)


def records():
    return read_records(os.environ["PELLAR_SERVER_RECORD"])


# -- the program's settings and folder --

def windows_path(unix_path):
    return "Z:" + unix_path.replace("/", "\\")


def program_folder():
    return os.path.join(BUILD, "wineprefix", "drive_c", "Program Files", FOLDER_NAME)


def reg_set(name, kind, value):
    wine("reg", "add", KEY, "/v", name, "/t", kind, "/d", value, "/f")


def prepare(checks):
    """The settings that the window program would have stored, with the stand-in server's
    address; a fresh program folder with the stripped copy of Pellar20.exe (the build's own carries
    some megabytes of debug sections, which Wine reads into the process's private memory)."""
    remove_service()
    wine("reg", "delete", KEY, "/f", check=False)
    for name, kind, value in [("ServerHost", "REG_SZ", "127.0.0.1"), ("Username", "REG_SZ", USER),
                              ("Hosts", "REG_SZ", HOSTS), ("Checked", "REG_SZ", CHECKED),
                              ("ExternalUpdate", "REG_SZ", checks), ("StayOnline", "REG_DWORD", "0"),
                              ("DisplaySplash", "REG_DWORD", "0"), ("OldNews", "REG_SZ", "1")]:
        reg_set(name, kind, value)
    tool("secret", "Password", PASSWORD)
    # An unlock password that was never set (as the installer leaves it): without the value the
    # window program takes the account for abandoned and wipes it.
    tool("secret", "TrayPassword", "")
    control(username=USER, password=PASSWORD, hosts=HOSTS, echo="192.0.2.10", codes={}, replies={},
            news_id="1")
    shutil.rmtree(program_folder(), ignore_errors=True)
    os.makedirs(program_folder())
    shutil.copy(stripped_program(), os.path.join(program_folder(), "Pellar20.exe"))


def remove_service():
    tool("remove", check=False)
    wait_for(lambda: tool("state").stdout.strip() == "absent", 60, "the old service to be gone")


def start_service():
    tool("install", '"C:\\Program Files\\%s\\Pellar20.exe" -service' % FOLDER_NAME)
    tool("start")


class Log:
    """A log file of the program: its reply lines ("name: ...") tell when a batch has been handled."""
    REPLY = re.compile(r"^\[[^\]]*\] (<img index=\d+> )?[A-Za-z0-9._-]+: ")

    def __init__(self, pattern):
        self.pattern = pattern

    def lines(self):
        paths = glob.glob(os.path.join(program_folder(), self.pattern))
        if not paths:
            return []
        with open(paths[0], encoding="latin-1", newline="") as f:
            return [line for line in f.read().split("\r\n") if line]

    def replies(self):
        return sum(1 for line in self.lines() if self.REPLY.match(line))

    def wait_for_batch(self, before, what):
        wait_for(lambda: self.replies() >= before + ROWS, 120, what)


SERVICE_LOG = Log("Service.log")
WINDOW_LOG = Log("Pellar - *.log")


# -- reactions --

def reaction_rounds(log, first_octet):
    """Changes the echoed address ROUNDS times; each time the milliseconds from the echo reply that
    brought it to the first update request after it, on the server's clock."""
    times = []
    for n in range(ROUNDS):
        address = "198.51.%d.%d" % (first_octet, n + 1)
        start = len(records())
        replies = log.replies()
        control(echo=address)
        echo = wait_for(lambda: next((r for r in records()[start:] if r["path"] == "/ip.php" and
                                      r["reply"] == address), None), 30, "the echo of %s" % address)
        update = wait_for(lambda: next((r for r in records()[start:] if r["path"] == "/pellarupdate.php" and
                                        r["received_ns"] > echo["replying_ns"]), None), 30,
                          "the update after the echo of %s" % address)
        times.append((update["received_ns"] - echo["replying_ns"]) / 1e6)
        # The next round starts once this batch has been handled, as a new address would find it.
        log.wait_for_batch(replies, "the replies to the batch for %s" % address)
    return times


def reaction_line(times, target):
    median, worst = statistics.median(times), max(times)
    verdict = ("met by the median and the worst" if worst < target else
               "met by the median, not by the worst" if median < target else "not met")
    return "median %.1f ms, worst %.1f ms over %d rounds (each: %s); target under %d ms: %s" % (
        median, worst, len(times), " ".join("%.1f" % t for t in times), target, verdict)


REACTION_METHOD = ("method: the stripped Pellar20.exe against the stand-in server; its record, on one monotonic "
                   "clock: from the moment the echo "
                   "reply with a changed address went out to the moment the first update request's line was read "
                   "(%d ticked rows, address checks every %s ms, %d changes, the next one after the program has "
                   "logged every reply of the batch before)" % (ROWS, QUICK_CHECKS, ROUNDS))


def service_reaction():
    prepare(QUICK_CHECKS)
    start_service()
    try:
        wait_for(lambda: any(r["path"] == "/pellarupdate.php" for r in records()), 60, "the service's first batch")
        SERVICE_LOG.wait_for_batch(0, "the replies to the service's first batch")
        return reaction_line(reaction_rounds(SERVICE_LOG, 100), 125)
    finally:
        remove_service()


class WindowProgram:
    """The real Pellar20.exe without arguments in a Wine desktop of its own, with a taskbar and a
    notification area as on Windows. The probe starts it there and answers whether its main window
    showed or the program ended first."""

    def __init__(self):
        self.driver = DESK.driver()
        self.answer = os.path.join(WORK, "window_program.answer")
        if os.path.exists(self.answer):
            os.remove(self.answer)
        self.desktop = DESK.start(os.path.join(PROGRAMS, "process_probe.exe"), "start",
                                  windows_path(os.path.join(program_folder(), "Pellar20.exe")), windows_path(self.answer))
        self.pid = None

    def wait_shown(self):
        answer = wait_for(lambda: os.path.exists(self.answer) and open(self.answer).read().split(), 90,
                          "the window program's start")
        if answer[0] != "shown":
            raise NotMeasured("the window program does not run yet (Pellar20.exe without arguments ended, exit "
                              "code %s, without showing its main window)" % answer[-1])
        self.pid = int(answer[1])

    def stop(self):
        if self.pid is not None:
            probe("--desktop", DESKTOP, "terminate-gui", check=False)
            try:
                # The desktop ends a few seconds after its last window.
                self.desktop.wait(30)
                return
            except subprocess.TimeoutExpired:
                pass
        # A desktop that never had a window stays: it is ended here.
        self.desktop.kill()
        self.desktop.wait()


def window_reaction():
    prepare(QUICK_CHECKS)
    program = WindowProgram()
    try:
        program.wait_shown()
        WINDOW_LOG.wait_for_batch(0, "the replies to the window program's first batch")
        return reaction_line(reaction_rounds(WINDOW_LOG, 101), 20)
    finally:
        program.stop()


# -- the console --

def console_figure():
    lines = int(os.environ.get("PELLAR_BENCH_CONSOLE_LINES", "10000"))
    marker = os.path.join(WORK, "console_bench.ready")
    shot = os.path.join(WORK, "console_bench.png")
    for path in (marker, marker + ".taken", shot):
        if os.path.exists(path):
            os.remove(path)
    env = DESK.env
    process = subprocess.Popen(["wine", os.path.join(PROGRAMS, "console_bench.exe"), str(lines), "--pose", marker],
                               env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True, errors="replace")
    try:
        wait_for(lambda: os.path.exists(marker) or process.poll() is not None, 3600, "the console benchmark")
        if os.path.exists(marker):
            subprocess.run(["import", "-window", "root", "-crop", "%dx%d+20+20" % (2 * 361 + 60, 120 + 60), shot],
                           env=env, capture_output=True)
            open(marker + ".taken", "w").close()
        out, err = process.communicate(timeout=60)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    m = re.search(r"lines=(\d+) console_us=([\d.]+) richedit_us=([\d.]+) console_kept=(\d+) richedit_kept=(\d+)",
                  out)
    if not m:
        raise NotMeasured("the console benchmark said: %s" % (out + err).strip()[-300:])
    count, console_us, richedit_us = int(m.group(1)), float(m.group(2)), float(m.group(3))
    ratio = console_us / richedit_us
    return ("%.2f ms per line against the RichEdit's %.2f ms: ratio %.2f over %d lines (%s lines kept at the end); "
            "target at most 1: %s" % (console_us / 1000, richedit_us / 1000, ratio, count,
                                      "/".join((m.group(4), m.group(5))), "met" if ratio <= 1 else "not met"),
            "method: tools/bench/console_bench.exe under Wine and Xvfb: a visible TRellConsole (361 x 120, the main "
            "window's settings, double buffered, limit 500, smooth scrolling off) takes the program's kinds of log "
            "lines (icons, links, colours, wrapping, time stamps), each added and painted (UpdateWindow); a visible "
            "RichEdit20A of the same size and font takes the same lines as plain text, its first line deleted past "
            "500; the two take blocks of 100 lines in turns, timed with QueryPerformanceCounter (last view: %s)"
            % shot)


# -- footprint --

def unix_pid(exe_name):
    """The Linux process of a Windows program of this build's prefix, by its program file's name."""
    prefix = os.path.join(BUILD, "wineprefix")
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                argv = f.read().split(b"\0")
            with open("/proc/%s/environ" % entry, "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        program = re.split(r"[\\/]", argv[0].decode(errors="replace"))[-1]
        if program.lower() == exe_name.lower() and ("WINEPREFIX=" + prefix).encode() in environ:
            found.append(int(entry))
    if len(found) != 1:
        raise NotMeasured("%d processes of %s in this prefix" % (len(found), exe_name))
    return found[0]


def cpu_seconds(pid):
    """User and system time of a Linux process, all its threads, in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def private_bytes(windows_pid):
    """PrivateUsage, or PagefileUsage when the system leaves that empty (Wine does for another
    process); each with the name of the counter it came from."""
    values = dict(re.findall(r"(\w+)=(\d+)", probe("usage", str(windows_pid)).stdout))
    if int(values["private"]) > 0:
        return int(values["private"]), "PrivateUsage"
    return int(values["pagefile"]), "PagefileUsage"


class Yardstick:
    """The do-nothing program with the client's system libraries, running beside the measured one."""

    def __init__(self):
        self.ready = os.path.join(WORK, "idle_program.ready")
        if os.path.exists(self.ready):
            os.remove(self.ready)
        self.process = subprocess.Popen([WINE_RUN, BUILD, os.path.join(PROGRAMS, "idle_program.exe"),
                                         windows_path(self.ready), IDLE_EVENT], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.pid = int(wait_for(lambda: os.path.exists(self.ready) and open(self.ready).read().strip(), 60,
                                "the yardstick program"))

    def stop(self):
        probe("signal", IDLE_EVENT, check=False)
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def idle_minute(windows_pid, exe_name, yardstick):
    """Processor share over IDLE_SECONDS and private memory at its end, above the yardstick's; and
    the requests that reached the server meanwhile."""
    pid = unix_pid(exe_name)
    first = len(records())
    before, started = cpu_seconds(pid), time.monotonic()
    time.sleep(IDLE_SECONDS)  # the measurement itself: a minute of the idle program
    after, ended = cpu_seconds(pid), time.monotonic()
    share = 100 * (after - before) / (ended - started)
    memory, counter = private_bytes(windows_pid)
    base, _ = private_bytes(yardstick.pid)
    return share, memory, base, counter, len(records()) - first


def footprint_lines(what, state, share, memory, base, counter, requests):
    """The memory and processor figures of an idle program, each with its method."""
    above = (memory - base) / (1024 * 1024)
    memory_line = ("%.2f MB above the yardstick (%.2f MB against %.2f MB)%s; target under 4 MB: %s" %
                   (above, memory / 2**20, base / 2**20, state, "met" if above < 4 else "not met"))
    cpu_line = ("%.3f %% of one processor over %d s (%d requests meanwhile)%s; target under 0.1 %%: %s" %
                (share, IDLE_SECONDS, requests, state, "met" if share < 0.1 else "not met"))
    memory_method = ("method: %s of %s, the stripped Pellar20.exe (process_probe.exe: GetProcessMemoryInfo; under "
                     "Wine the process's resident anonymous memory) at the end of the idle minute, less that of "
                     "tools/bench/idle_program.exe, which loads the client's system libraries, starts COM and the "
                     "common controls, reaches the display and waits, in the same prefix at the same time" %
                     (counter, what))
    cpu_method = ("method: user plus system time of the Linux process of %s (all threads, /proc/<pid>/stat, 10 ms "
                  "ticks; Wine's GetProcessTimes gives nothing usable for another process) before and after %d s "
                  "of idling, with address checks every %s ms" % (what, IDLE_SECONDS, DEFAULT_CHECKS))
    return memory_line, memory_method, cpu_line, cpu_method


def service_footprint(yardstick):
    prepare(DEFAULT_CHECKS)
    start_service()
    try:
        wait_for(lambda: any(r["path"] == "/pellarupdate.php" for r in records()), 60, "the service's first batch")
        SERVICE_LOG.wait_for_batch(0, "the replies to the service's first batch")
        windows_pid = int(probe("service-pid").stdout.strip())
        return footprint_lines("the service", " with %d ticked rows" % ROWS,
                               *idle_minute(windows_pid, "Pellar20.exe", yardstick))
    finally:
        remove_service()


def window_footprint(yardstick):
    prepare(DEFAULT_CHECKS)
    program = WindowProgram()
    try:
        program.wait_shown()
        WINDOW_LOG.wait_for_batch(0, "the replies to the window program's first batch")
        # More batches of every row (as a second start asks for) until the console is full.
        while len(WINDOW_LOG.lines()) < 500:
            replies = WINDOW_LOG.replies()
            probe("--desktop", DESKTOP, "update-all")
            WINDOW_LOG.wait_for_batch(replies, "the replies to a batch of the window program")
        rows = len(program.driver.rows(MAIN_WINDOW, {"cclass": "SysListView32"}))
        state = (" with its console full (%d lines logged, the last 500 kept) and %d list rows (%d host rows and the "
                 "two headers), the pointer parked outside the window" % (len(WINDOW_LOG.lines()), rows, ROWS))
        probe("--desktop", DESKTOP, "park-pointer")
        return footprint_lines("the window program", state, *idle_minute(program.pid, "Pellar20.exe", yardstick))
    finally:
        program.stop()


def stripped_program():
    """A copy of the build's Pellar20.exe stripped with the toolchain's strip, made again whenever
    the build's program is newer."""
    copy = os.path.join(WORK, "Pellar20.stripped.exe")
    if not os.path.exists(copy) or os.path.getmtime(copy) < os.path.getmtime(PROGRAM):
        shutil.copy(PROGRAM, copy + ".tmp")
        subprocess.run(["i686-w64-mingw32-strip", copy + ".tmp"], check=True)
        os.replace(copy + ".tmp", copy)
    return copy


SIZE_TARGET = 1100000


def stripped_size():
    size = os.path.getsize(stripped_program())
    return ("%d bytes (%.1f KB; unstripped %.1f KB); target at most %d bytes: %s" % (
                size, size / 1024, os.path.getsize(PROGRAM) / 1024, SIZE_TARGET,
                "met" if size <= SIZE_TARGET else "not met"),
            "method: a copy of the build's Pellar20.exe (%s, static, built for size with unused sections "
            "dropped) stripped with i686-w64-mingw32-strip" % os.path.relpath(PROGRAM, ROOT))


# -- the report --

# What keeps a figure from being taken (a wait in vain, a helper that failed or hung, a window the
# driver did not find) is printed in its place, and the next figure is taken.
NOT_TAKEN = (NotMeasured, subprocess.SubprocessError, OSError, AssertionError)


def figure(title, measure):
    """Prints a figure and its method, or why it was not measured."""
    try:
        result, method = measure()
        print("%s: %s" % (title, result))
        print("   " + method, flush=True)
    except NOT_TAKEN as e:
        print("%s: not measured: %s" % (title, e), flush=True)


def console_part():
    """The console's figure, measured before the server is started (it needs none): the other
    builds' tests that wait for the server's port wait the shorter."""
    say("3. the console (some minutes)")
    try:
        result = {"figure": console_figure()}
    except NOT_TAKEN as e:
        result = {"not_measured": str(e)}
    with open(os.path.join(WORK, "console.json"), "w") as f:
        json.dump(result, f)
    return 0


def stored_console_figure():
    try:
        with open(os.path.join(WORK, "console.json")) as f:
            result = json.load(f)
    except (OSError, ValueError):
        raise NotMeasured("the console's part did not run")
    if "not_measured" in result:
        raise NotMeasured(result["not_measured"])
    return tuple(result["figure"])


def footprint_figures():
    say("4. footprint (a minute of idling for each program)")
    yardstick = None
    try:
        yardstick = Yardstick()
        for name, measure in [("service", service_footprint), ("window program", window_footprint)]:
            try:
                memory, memory_method, cpu, cpu_method = measure(yardstick)
                figure("4. Idle private memory, %s" % name, lambda: (memory, memory_method))
                figure("4. Idle processor time, %s" % name, lambda: (cpu, cpu_method))
            except NOT_TAKEN as e:
                print("4. Idle private memory, %s: not measured: %s" % (name, e))
                print("4. Idle processor time, %s: not measured: %s" % (name, e), flush=True)
    except NOT_TAKEN as e:
        print("4. Idle memory and processor time: not measured: %s" % e, flush=True)
    finally:
        if yardstick:
            yardstick.stop()


def report_part():
    say("1. the service's reaction")
    figure("1. Reaction, service", lambda: (service_reaction(), REACTION_METHOD))
    say("2. the window program's reaction")
    figure("2. Reaction, window program", lambda: (window_reaction(), REACTION_METHOD + "; the window program in a "
                                                   "Wine desktop of its own, with a taskbar and a notification area"))
    figure("3. Console", stored_console_figure)
    footprint_figures()
    figure("4. Stripped size of Pellar20.exe", stripped_size)
    return 0


if __name__ == "__main__":
    part = sys.argv[1] if len(sys.argv) > 1 else ""
    if len(sys.argv) != 7 or part not in ("console", "report") or (
            part == "report" and "PELLAR_SERVER_CONTROL" not in os.environ):
        sys.exit("usage: bench.py console|report <build> <Pellar20.exe> <benchmark programs> <test helpers> "
                 "<work folder> (the report inside the stand-in server)")
    BUILD, PROGRAM, PROGRAMS, HELPERS, WORK = (os.path.abspath(a) for a in sys.argv[2:7])
    DESK = WineDesktop(BUILD, DESKTOP)
    sys.exit(console_part() if part == "console" else report_part())
