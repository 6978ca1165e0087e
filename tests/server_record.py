"""The stand-in update server as the Python tests see it (run inside tools/with_update_server.sh,
which exports PELLAR_SERVER_CONTROL and PELLAR_SERVER_RECORD): its configuration, its record of
requests, and a wait for a condition."""

import json
import os
import time
import urllib.request


def control(**changes):
    """Changes the server's configuration; returns the configuration it now has."""
    request = urllib.request.Request(os.environ["PELLAR_SERVER_CONTROL"], data=json.dumps(changes).encode(),
                                     method="POST")
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    with opener.open(request, timeout=10) as reply:
        return json.loads(reply.read())


def records():
    """Every request that the server has recorded so far, oldest first."""
    try:
        with open(os.environ["PELLAR_SERVER_RECORD"]) as f:
            return [json.loads(line) for line in f]
    except FileNotFoundError:
        return []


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
