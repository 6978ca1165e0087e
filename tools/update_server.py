#!/usr/bin/env python3
"""Stand-in update server for Pellar's tests and demonstration; loopback addresses only.

Pages, as the client asks for them:
  /ip.php             the address echo: the configured "echo" text
  /list-hosts.php     the account's host list ("hosts"), after checking the scrambled account
  /pellarupdate.php   one "name:code" line per h[] and g[] name of the scrambled request
  /newsid.php         the newest news id ("news_id")
  /news.php?id=N      a small news page
  /control            changes the configuration while the server runs (see below)

Every client request is appended to the record file as one JSON line: the request line, the path,
the raw and the unscrambled query, the decoded parameters, the headers, the reply status and body,
and two readings of a monotonic clock in nanoseconds for the benchmark's reaction times (compare
them only with each other): "received_ns" when the request line was read, "replying_ns" when the
reply was ready to go out (the record is written just before the reply; null for a dropped one).

Configuration: a JSON object (keys below); missing keys take the defaults of DEFAULT_CONFIG.
With --config the file is the configuration: it is read again whenever it changes, and /control
writes its changes back into it, so a test may either edit the file or call /control.
  username, password   the account; a wrong user name is answered with code 3, a wrong password with 4
  key                  the scrambling key shared with the client
  hosts                the host list text exactly as list-hosts.php sends it ("" answers code 13)
  echo                 the body of ip.php
  codes                {name: code}: a fixed reply for that name, a number or any text after the ":"
  news_id, news        newsid.php's body and the news page's text
  replies              {path: {"status": n, "body": text, "delay": seconds, "drop": true}}: a canned
                       reply for a page instead of the normal one; "delay" alone only slows it
                       down, "drop" closes the connection without any reply
Without a fixed code, an update answers 1 (11 for a group) when the name's address changed since
the last update and 0 (12) when it did not; a host that the host list does not hold gets 2, a
group that it does not hold 10. The address of an update is its "ip" parameter, or else the echo.

/control (only from a loopback peer): GET /control?key=value&... sets keys, a value being read as
JSON when it parses as JSON and as text otherwise; POST /control with a JSON object sets its keys;
GET /control alone changes nothing. Each answers the whole configuration as JSON.

Usage:
  update_server.py [--config FILE] [--record FILE] [--port N]... [--port-file FILE] [--show]
  update_server.py control [--url URL] key=value...   (URL defaults to $PELLAR_SERVER_CONTROL)
Scripts that import this file use post_control and read_records for the same.
--port 0 takes a free port (written to --port-file, first port only); the default is 8245, the
client's fixed update port; a second --port (80) serves the alternate-port option. --show prints
one line per request on standard output (the demonstration's view of the wire).
"""

import argparse
import base64
import binascii
import copy
import ipaddress
import json
import os
import signal
import socketserver
import sys
import threading
import time
import urllib.parse
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DEFAULT_KEY = "4KWreto-muBilQs7d2HVNZcF9Po31_6wJTGyR8-kEXnL50h"

DEFAULT_CONFIG = {
    "username": "demo@example.org",
    "password": "demo-pass",
    "key": DEFAULT_KEY,
    "hosts": "#,home.example.org|office,pc1.example.org|office,pc2.example.org|",
    "echo": "192.0.2.10",
    "codes": {},
    "news_id": "1",
    "news": "No news yet.",
    "replies": {},
}

# The query text is bytes on the wire; latin-1 keeps every byte as one character and back.
TEXT = "latin-1"


def unscramble(scrambled, key):
    """The client's scrambling backwards: base64, XOR with the key, reversed. None when broken."""
    try:
        data = base64.b64decode(scrambled.encode(TEXT), validate=True)
    except (binascii.Error, ValueError):
        return None
    key_bytes = key.encode(TEXT)
    if key_bytes:
        data = bytes(b ^ key_bytes[i % len(key_bytes)] for i, b in enumerate(data))
    return data[::-1].decode(TEXT)


def parse_params(query):
    """Name-value pairs in order, decoded as the server's own scripting language would."""
    pairs = []
    for part in query.split("&"):
        if not part:
            continue
        name, _, value = part.partition("=")
        pairs.append([urllib.parse.unquote_plus(name, encoding=TEXT),
                      urllib.parse.unquote_plus(value, encoding=TEXT)])
    return pairs


def host_list_names(text):
    """(stand-alone and member host names, group names) of a host list text."""
    hosts, groups = set(), set()
    for record in text.split("|"):
        if not record:
            continue
        group, comma, host = record.rpartition(",")
        if comma and group not in ("", "#"):
            groups.add(group)
        hosts.add(host)
    return hosts, groups


class Config:
    """The configuration, kept in step with its file when it has one."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.values = copy.deepcopy(DEFAULT_CONFIG)
        self.stamp = None
        if path and os.path.exists(path):
            self._reload()
        elif path:
            self._save()

    def _file_stamp(self):
        try:
            st = os.stat(self.path)
        except FileNotFoundError:
            return None
        return (st.st_mtime_ns, st.st_size, st.st_ino)

    def _reload(self):
        with open(self.path, encoding="utf-8") as f:
            loaded = json.load(f)
        if not isinstance(loaded, dict):
            raise ValueError("the configuration must be a JSON object")
        values = copy.deepcopy(DEFAULT_CONFIG)
        values.update(loaded)
        self.values = values
        self.stamp = self._file_stamp()

    def _save(self):
        temp = self.path + ".tmp"
        with open(temp, "w", encoding="utf-8") as f:
            json.dump(self.values, f, indent=1)
        os.replace(temp, self.path)
        self.stamp = self._file_stamp()

    def snapshot(self):
        with self.lock:
            if self.path and self._file_stamp() != self.stamp:
                try:
                    self._reload()
                except (OSError, ValueError) as e:
                    # A file caught half-written keeps the last good values until it is whole.
                    print(f"update_server: configuration not read: {e}", file=sys.stderr)
            return copy.deepcopy(self.values)

    def update(self, changes):
        self.snapshot()
        with self.lock:
            self.values.update(changes)
            if self.path:
                self._save()
            return copy.deepcopy(self.values)


class State:
    """What the server remembers between requests: the record file and each name's last address."""

    def __init__(self, config, record_path, show=False):
        self.config = config
        self.record_path = record_path
        self.show = show
        self.record_lock = threading.Lock()
        self.addresses_lock = threading.Lock()
        self.addresses = {}

    def record(self, entry):
        line = json.dumps(entry, ensure_ascii=True) + "\n"
        with self.record_lock:
            if self.record_path:
                with open(self.record_path, "a", encoding="ascii") as f:
                    f.write(line)
            if self.show:
                print(describe(entry), flush=True)

    def changed_address(self, kind, name, address):
        with self.addresses_lock:
            previous = self.addresses.get((kind, name))
            self.addresses[(kind, name)] = address
            return previous != address


def describe(entry):
    """One readable line for a request: the page, the names asked for, and the reply."""
    names = " ".join("%s=%s" % (k, v) for k, v in entry["params"] if k in ("h[]", "g[]", "ip"))
    if entry["status"] is None:
        reply = "(no reply)"
    else:
        reply = " ".join(entry["reply"].split()) if entry["status"] == 200 else "status %d" % entry["status"]
        if entry["path"] == "/list-hosts.php" and entry["status"] == 200:
            reply = "host list (%d bytes)" % len(entry["reply"])
    agent = entry["headers"].get("User-Agent", "")
    return "server: %s %s%s-> %s  [%s]" % (entry["path"], names, " " if names else "", reply, agent)


def parse_control_value(text):
    try:
        return json.loads(text)
    except ValueError:
        return text


class Handler(BaseHTTPRequestHandler):
    server_version = "PellarStandIn/1"
    protocol_version = "HTTP/1.0"

    def log_message(self, format, *args):  # the record file is the log; keep stderr quiet
        pass

    def parse_request(self):
        # The request line has just been read: as near to its arrival as the handler can see.
        self.received_ns = time.monotonic_ns()
        return super().parse_request()

    # -- request parts --

    def split_target(self):
        """The path and the raw query of the request target, also in the full-URL proxy form."""
        target = self.path
        scheme, sep, rest = target.partition("://")
        if sep and "/" not in scheme and "?" not in scheme:
            slash = rest.find("/")
            target = rest[slash:] if slash >= 0 else "/"
        path, _, raw_query = target.partition("?")
        return path, raw_query

    def do_GET(self):
        self.handle_request(None)

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.handle_request(self.rfile.read(length) if length > 0 else b"")

    def handle_request(self, body):
        path, raw_query = self.split_target()
        if path == "/control":
            self.control(raw_query, body)
            return
        config = self.server.state.config.snapshot()
        query, scrambled = raw_query, False
        if raw_query.startswith("request="):
            scrambled = True
            query = unscramble(urllib.parse.unquote(raw_query[len("request="):], encoding=TEXT),
                               config.get("key") or DEFAULT_KEY)
        entry = {
            "time": time.time(),
            "client": self.client_address[0],
            "request_line": self.requestline,
            "method": self.command,
            "path": path,
            "raw_query": raw_query,
            "scrambled": scrambled,
            "query": query,
            "params": parse_params(query) if query is not None else [],
            "headers": {name: value for name, value in self.headers.items()},
            "received_ns": self.received_ns,
            "replying_ns": None,
        }
        canned = config.get("replies", {}).get(path)
        if canned and canned.get("delay"):
            time.sleep(float(canned["delay"]))
        if canned and canned.get("drop"):
            entry.update(status=None, reply=None)
            self.server.state.record(entry)
            self.close_connection = True
            return
        if canned and ("status" in canned or "body" in canned):
            status, reply = int(canned.get("status", 200)), str(canned.get("body", ""))
        else:
            status, reply = self.page(path, entry, config)
        entry.update(status=status, reply=reply, replying_ns=time.monotonic_ns())
        self.server.state.record(entry)
        try:
            self.send_text(status, reply)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up (it stopped or aborted): nothing is left to answer

    def send_text(self, status, text, content_type="text/html"):
        data = text.encode(TEXT, errors="replace")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)

    # -- pages --

    def page(self, path, entry, config):
        if path == "/ip.php":
            return 200, str(config["echo"])
        if path == "/newsid.php":
            return 200, str(config["news_id"])
        if path == "/news.php":
            return 200, self.news_page(config)
        if path == "/list-hosts.php":
            return self.list_hosts(entry, config)
        if path == "/pellarupdate.php":
            return self.update(entry, config)
        return 404, "Not found"

    @staticmethod
    def news_page(config):
        return "<html><body><h1>Orvane news</h1><p>%s</p></body></html>" % config["news"]

    @staticmethod
    def account_code(params, user_field, config):
        """0 when the account matches, else the reply code for it (3 user name, 4 password)."""
        values = dict(params)
        if values.get(user_field) != config["username"]:
            return 3
        if values.get("pass") != config["password"]:
            return 4
        return 0

    def list_hosts(self, entry, config):
        if entry["query"] is None:
            return 400, "Bad request"
        code = self.account_code(entry["params"], "email", config)
        if code:
            return 200, "Error:%d" % code
        if not config["hosts"]:
            return 200, "Error:13"
        return 200, config["hosts"]

    def update(self, entry, config):
        if entry["query"] is None:
            return 400, "Bad request"
        params = entry["params"]
        account = self.account_code(params, "username", config)
        address = dict(params).get("ip") or str(config["echo"])
        hosts, groups = host_list_names(config["hosts"])
        lines = []
        for name, value in params:
            if name not in ("h[]", "g[]"):
                continue
            group = name == "g[]"
            lines.append("%s:%s" % (value, self.update_code(value, group, account, address,
                                                             hosts, groups, config)))
        return 200, "".join(line + "\r\n" for line in lines)

    def update_code(self, name, group, account, address, hosts, groups, config):
        codes = config.get("codes") or {}
        if name in codes:
            return codes[name]
        if account:
            return account
        if name not in (groups if group else hosts):
            return 10 if group else 2
        changed = self.server.state.changed_address("g" if group else "h", name, address)
        if group:
            return 11 if changed else 12
        return 1 if changed else 0

    def control(self, raw_query, body):
        if not ipaddress.ip_address(self.client_address[0]).is_loopback:
            self.send_text(403, "Forbidden")
            return
        try:
            if body is not None:
                changes = json.loads(body.decode("utf-8")) if body else {}
                if not isinstance(changes, dict):
                    raise ValueError("a JSON object is needed")
            else:
                changes = {name: parse_control_value(value)
                           for name, value in urllib.parse.parse_qsl(raw_query, keep_blank_values=True)}
        except ValueError as e:
            self.send_text(400, "Bad control request: %s" % e, "text/plain")
            return
        config = self.server.state.config
        values = config.update(changes) if changes else config.snapshot()
        self.send_text(200, json.dumps(values, indent=1), "application/json")


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def check_loopback(host):
    if not ipaddress.ip_address(host).is_loopback:
        raise SystemExit("update_server: only loopback addresses are served, not %s" % host)


def write_port_file(path, port):
    temp = path + ".tmp"
    with open(temp, "w") as f:
        f.write("%d\n" % port)
    os.replace(temp, path)


def serve(args):
    check_loopback(args.host)
    state = State(Config(args.config), args.record, args.show)
    if args.record:
        open(args.record, "a").close()
    servers = []
    for port in args.port or [8245]:
        server = Server((args.host, port), Handler)
        server.state = state
        servers.append(server)
    if args.port_file:
        write_port_file(args.port_file, servers[0].server_address[1])
    print("update_server: serving %s" % ", ".join(
        "%s:%d" % s.server_address[:2] for s in servers), file=sys.stderr, flush=True)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    threads = [threading.Thread(target=s.serve_forever, kwargs={"poll_interval": 0.1}, daemon=True)
               for s in servers]
    for t in threads:
        t.start()
    stop.wait()
    for s in servers:
        s.shutdown()
        s.server_close()
    return 0


def post_control(url, changes):
    """Sends changes to a running server's control address (loopback only, never through a proxy);
    answers the whole configuration as the server's JSON text."""
    check_loopback(urllib.parse.urlsplit(url).hostname or "")
    request = urllib.request.Request(url, data=json.dumps(changes).encode("utf-8"), method="POST")
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    with opener.open(request, timeout=10) as reply:
        return reply.read().decode("utf-8")


def read_records(path):
    """The record file's requests, oldest first; none before the server has written the file. A
    line that the server is still writing (no line end yet) is left for the next reading."""
    try:
        with open(path) as f:
            return [json.loads(line) for line in f if line.endswith("\n")]
    except FileNotFoundError:
        return []


def control(args):
    url = args.url or os.environ.get("PELLAR_SERVER_CONTROL")
    if not url:
        raise SystemExit("update_server: no control address (--url or PELLAR_SERVER_CONTROL)")
    changes = {}
    for item in args.changes:
        name, eq, value = item.partition("=")
        if not eq:
            raise SystemExit("update_server: a change reads key=value, not %s" % item)
        changes[name] = parse_control_value(value)
    sys.stdout.write(post_control(url, changes) + "\n")
    return 0


def main(argv):
    if argv and argv[0] == "control":
        parser = argparse.ArgumentParser(prog="update_server.py control")
        parser.add_argument("--url")
        parser.add_argument("changes", nargs="*")
        return control(parser.parse_args(argv[1:]))
    parser = argparse.ArgumentParser(description="Stand-in update server on a loopback address.")
    parser.add_argument("--config")
    parser.add_argument("--record")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, action="append")
    parser.add_argument("--port-file")
    parser.add_argument("--show", action="store_true")
    return serve(parser.parse_args(argv))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
