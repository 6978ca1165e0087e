"""The build's Wine prefix as the Python end-to-end tests use it: paths on either side, running a
Windows program in it, and the registry through Wine's own reg."""

import os
import re
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run.sh")


def prefix(build):
    return os.path.join(build, "wineprefix")


def windows_path(unix_path):
    """A Unix path as Windows programs in the prefix reach it (drive Z: is the Unix root)."""
    return "Z:" + unix_path.replace("/", "\\")


def run(build, *args, check=True, timeout=120, env=None):
    """Runs a Windows program (or Wine's own reg, winedbg...) in the build's prefix. Through the
    runner, whose output goes through a file: a process that Wine starts for the command would
    otherwise keep the pipe open."""
    result = subprocess.run([WINE_RUN, build, *args], stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            errors="replace", timeout=timeout, env=env)
    if check and result.returncode != 0:
        raise AssertionError("wine %s failed (%d): %s %s" % (args, result.returncode, result.stdout, result.stderr))
    return result


def read_text(path):
    """A text file that a program of the prefix writes (a log), in the programs' character set;
    empty while it does not exist yet."""
    try:
        with open(path, encoding="latin-1") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def reg_values(build, key):
    """A key's values as {name: (type, text)}; None when the key is missing."""
    result = run(build, "reg", "query", key, check=False)
    if result.returncode != 0:
        return None
    values = {}
    for line in result.stdout.splitlines():
        m = re.match(r"^\s{4}(\S.*?)\s{4}(REG_\w+)\s{4}(.*)$", line)
        if m:
            values[m.group(1)] = (m.group(2), m.group(3).strip())
    return values


def reg_set(build, key, name, kind, value):
    run(build, "reg", "add", key, "/v", name, "/t", kind, "/d", value, "/f")
