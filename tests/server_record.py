"""The stand-in update server as the Python tests see it (run inside tools/with_update_server.sh,
which exports PELLAR_SERVER_CONTROL and PELLAR_SERVER_RECORD): its configuration, its record of
requests, and a wait for a condition."""

import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools"))
from update_server import post_control, read_records  # noqa: E402


def control(**changes):
    """Changes the server's configuration; returns the configuration it now has."""
    return json.loads(post_control(os.environ["PELLAR_SERVER_CONTROL"], changes))


def records():
    """Every request that the server has recorded so far, oldest first (a line still being written
    is left for the next look)."""
    return read_records(os.environ["PELLAR_SERVER_RECORD"])


def wait_for(predicate, timeout, what):
    """Looks at predicate() until it gives a true value, which it returns; fails after `timeout` s."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError("timed out waiting for %s" % what)
        time.sleep(0.05)
