"""The stand-in update server as an end-to-end test inside tools/with_update_server.sh sees it:
its control address and its record file, both given in the environment."""

import json
import os
import urllib.request


def control(**changes):
    """Changes the stand-in server's account, hosts and replies."""
    request = urllib.request.Request(os.environ["PELLAR_SERVER_CONTROL"], data=json.dumps(changes).encode(),
                                     method="POST")
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    with opener.open(request, timeout=10) as reply:
        return json.loads(reply.read())


def records():
    """Every request that the server answered so far."""
    try:
        with open(os.environ["PELLAR_SERVER_RECORD"]) as f:
            return [json.loads(line) for line in f]
    except FileNotFoundError:
        return []
