"""What the loopback peers of the tests share: serving in the background around the test
program that they were started in front of."""
import os
import subprocess
import sys
import threading


def serve_around_command(server, environment):
    """Serves `server` on a thread, runs the rest of this script's command line with the extra
    `environment` variables, stops the server and exits with the command's status."""
    threading.Thread(target=server.serve_forever, daemon=True).start()
    env = dict(os.environ)
    env.update(environment)
    try:
        status = subprocess.call(sys.argv[1:], env=env)
    finally:
        server.shutdown()
        server.server_close()
    sys.exit(status)
