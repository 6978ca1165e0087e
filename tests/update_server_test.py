#!/usr/bin/env python3
"""The stand-in update server as the client meets it: real server processes on 127.0.0.1, spoken
to over raw sockets in the client's own HTTP/1.0 form."""

import base64
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SERVER = os.path.join(ROOT, "tools", "update_server.py")
WRAPPER = os.path.join(ROOT, "tools", "with_update_server.sh")
KEY = "4KWreto-muBilQs7d2HVNZcF9Po31_6wJTGyR8-kEXnL50h"


def scramble(url, key=KEY):
    """The client's scrambling: the query reversed, XORed with the key, base64."""
    head, question, query = url.partition("?")
    data = query[::-1].encode("latin-1")
    data = bytes(b ^ ord(key[i % len(key)]) for i, b in enumerate(data))
    return head + question + "request=" + base64.b64encode(data).decode("ascii")


def http_get(port, target, headers=None, timeout=10):
    """One HTTP/1.0 GET; (status, headers text, body) or None when the server closed at once."""
    lines = ["GET %s HTTP/1.0" % target, "Host: 127.0.0.1:%d" % port, "Accept: */*"]
    lines += ["%s: %s" % item for item in (headers or {"User-Agent": "Pellar v2.1.3"}).items()]
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1"))
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    if not data:
        return None
    head, _, body = data.partition(b"\r\n\r\n")
    status = int(head.split(b" ", 2)[1])
    return status, head.decode("latin-1"), body.decode("latin-1")


class ServerProcess:
    def __init__(self, config=None, extra=()):
        self.dir = tempfile.TemporaryDirectory()
        self.config_path = os.path.join(self.dir.name, "config.json")
        self.record_path = os.path.join(self.dir.name, "requests.jsonl")
        port_file = os.path.join(self.dir.name, "port")
        if config is not None:
            with open(self.config_path, "w") as f:
                json.dump(config, f)
        self.process = subprocess.Popen(
            [sys.executable, SERVER, "--port", "0", "--config", self.config_path,
             "--record", self.record_path, "--port-file", port_file, *extra],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        deadline = time.time() + 10
        while not os.path.exists(port_file):
            if self.process.poll() is not None or time.time() > deadline:
                raise RuntimeError("server did not start: %s" % self.process.stderr.read())
            time.sleep(0.02)
        with open(port_file) as f:
            self.port = int(f.read())

    def get(self, target, **kw):
        return http_get(self.port, target, **kw)

    def records(self):
        with open(self.record_path) as f:
            return [json.loads(line) for line in f]

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        self.output = self.process.stdout.read()
        self.process.stdout.close()
        self.process.stderr.close()
        self.dir.cleanup()


ACCOUNT = {"username": "ann", "password": "p&w",
           "hosts": "#,home.example.org|office,pc1|office,pc2|#,-.dash.example.org|"}


def update_url(names, user="ann", password="p%26w", ip=None):
    url = "http://127.0.0.1:8245/pellarupdate.php?username=%s&pass=%s" % (user, password)
    for kind, name in names:
        url += "&%s=%s" % (kind, name)
    if ip:
        url += "&ip=" + ip
    return scramble(url)


def target_of(url):
    return url[url.index("/", len("http://")):]


class UpdateServerTest(unittest.TestCase):
    def setUp(self):
        self.server = ServerProcess(dict(ACCOUNT))

    def tearDown(self):
        self.server.stop()

    def test_scrambling_matches_the_clients_known_output(self):
        # The client's own test holds this URL and its scrambled form.
        self.assertEqual(
            scramble("http://127.0.0.1:8245/pellarupdate.php?username=ann&pass=p%26w&h[]=home.example.org"),
            "http://127.0.0.1:8245/pellarupdate.php?request="
            "Uzk4XAAYH0AMDSdHCTwcX1lvEz5oLVV0HCBSQEI+RlEkOiZEN1VMBTc9HTk=")

    def test_update_is_unscrambled_checked_and_recorded(self):
        target = "/pellarupdate.php?request=Uzk4XAAYH0AMDSdHCTwcX1lvEz5oLVV0HCBSQEI+RlEkOiZEN1VMBTc9HTk="
        status, _, body = self.server.get(target, headers={"User-Agent": "Pellar v2.1.3",
                                                           "Pragma": "no-cache"})
        self.assertEqual((status, body), (200, "home.example.org:1\r\n"))
        record = self.server.records()[-1]
        self.assertEqual(record["path"], "/pellarupdate.php")
        self.assertTrue(record["scrambled"])
        self.assertEqual(record["query"], "username=ann&pass=p%26w&h[]=home.example.org")
        self.assertEqual(record["params"], [["username", "ann"], ["pass", "p&w"],
                                            ["h[]", "home.example.org"]])
        self.assertEqual(record["headers"]["User-Agent"], "Pellar v2.1.3")
        self.assertEqual(record["headers"]["Pragma"], "no-cache")
        self.assertEqual(record["request_line"], "GET %s HTTP/1.0" % target)
        self.assertEqual(record["reply"], "home.example.org:1\r\n")

    def test_update_reply_codes(self):
        # Each step runs against the state the ones before it left (the last address per name).
        cases = [
            ("new address", [("h[]", "home.example.org")], {}, "home.example.org:1\r\n"),
            ("same address", [("h[]", "home.example.org")], {}, "home.example.org:0\r\n"),
            ("posted address", [("h[]", "home.example.org")], {"ip": "192.0.2.99"},
             "home.example.org:1\r\n"),
            ("group then again", [("g[]", "office"), ("g[]", "office")], {}, "office:11\r\noffice:12\r\n"),
            ("lines in query order", [("h[]", "pc1"), ("h[]", "home.example.org"), ("h[]", "nohost")],
             {}, "pc1:1\r\nhome.example.org:1\r\nnohost:2\r\n"),
            ("unknown group", [("g[]", "home.example.org")], {}, "home.example.org:10\r\n"),
            ("name kept as sent", [("h[]", "-.dash.example.org")], {}, "-.dash.example.org:1\r\n"),
            ("wrong user", [("h[]", "pc1"), ("g[]", "office")], {"user": "bob"}, "pc1:3\r\noffice:3\r\n"),
            ("wrong password", [("h[]", "pc1")], {"password": "p%26x"}, "pc1:4\r\n"),
            ("no names", [], {}, ""),
        ]
        for label, names, extra, expected in cases:
            with self.subTest(label):
                status, _, body = self.server.get(target_of(update_url(names, **extra)))
                self.assertEqual((status, body), (200, expected))

    def test_fixed_codes_and_canned_replies(self):
        self.server.get("/control?codes=%7B%22pc1%22%3A%205%2C%20%22pc2%22%3A%20%22x7%22%7D")
        status, _, body = self.server.get(target_of(update_url([("h[]", "pc1"), ("h[]", "pc2")])))
        self.assertEqual(body, "pc1:5\r\npc2:x7\r\n")

        control = {"replies": {"/ip.php": {"status": 503, "body": "busy"},
                               "/newsid.php": {"drop": True},
                               "/list-hosts.php": {"delay": 0.5}}}
        self.post_control(control)
        self.assertEqual(self.server.get("/ip.php")[::2], (503, "busy"))
        self.assertIsNone(self.server.get("/newsid.php"))
        started = time.time()
        status, _, body = self.server.get(target_of(scramble(
            "http://127.0.0.1:8245/list-hosts.php?email=ann&pass=p%26w")))
        self.assertGreaterEqual(time.time() - started, 0.5)
        self.assertEqual((status, body), (200, ACCOUNT["hosts"]))
        records = self.server.records()
        self.assertEqual([r["path"] for r in records[-3:]], ["/ip.php", "/newsid.php", "/list-hosts.php"])
        self.assertIsNone(records[-2]["status"])

    def post_control(self, changes):
        data = json.dumps(changes).encode()
        with socket.create_connection(("127.0.0.1", self.server.port), timeout=10) as s:
            s.sendall(b"POST /control HTTP/1.0\r\nContent-Length: %d\r\n\r\n" % len(data) + data)
            reply = b""
            while chunk := s.recv(65536):
                reply += chunk
        self.assertIn(b" 200 ", reply.split(b"\r\n")[0])
        return json.loads(reply.partition(b"\r\n\r\n")[2])

    def test_records_carry_the_times_of_request_and_reply_in_order(self):
        self.server.get("/ip.php")
        self.server.get(target_of(update_url([("h[]", "pc1")])))
        self.post_control({"replies": {"/newsid.php": {"drop": True}}})
        self.assertIsNone(self.server.get("/newsid.php"))
        echo, update, dropped = self.server.records()
        stamps = [echo["received_ns"], echo["replying_ns"], update["received_ns"], update["replying_ns"],
                  dropped["received_ns"]]
        self.assertTrue(all(isinstance(t, int) for t in stamps), stamps)
        self.assertEqual(stamps, sorted(stamps))
        self.assertIsNone(dropped["replying_ns"])

    def test_host_list_and_account_checks(self):
        cases = [
            ("good", "ann", "p%26w", None, ACCOUNT["hosts"]),
            ("wrong user", "bob", "p%26w", None, "Error:3"),
            ("wrong password", "ann", "p&w", None, "Error:4"),  # unescaped "&" cuts the password
            ("no hosts", "ann", "p%26w", "", "Error:13"),
        ]
        for label, user, password, hosts, expected in cases:
            with self.subTest(label):
                if hosts is not None:
                    self.post_control({"hosts": hosts})
                url = scramble("http://127.0.0.1:8245/list-hosts.php?email=%s&pass=%s" % (user, password))
                self.assertEqual(self.server.get(target_of(url))[::2], (200, expected))

    def test_broken_scrambling_is_a_bad_request(self):
        status, _, _ = self.server.get("/pellarupdate.php?request=%%%")
        self.assertEqual(status, 400)
        self.assertIsNone(self.server.records()[-1]["query"])

    def test_echo_changes_by_control_and_by_file(self):
        self.assertEqual(self.server.get("/ip.php")[::2], (200, "192.0.2.10"))
        reply = self.server.get('/control?echo=192.0.2.20&news_id=%227%22')
        self.assertEqual(json.loads(reply[2])["echo"], "192.0.2.20")
        self.assertEqual(self.server.get("/ip.php")[2], "192.0.2.20")
        self.assertEqual(self.server.get("/newsid.php")[2], "7")
        # The control request wrote the file; an edit of the file is read at the next request.
        with open(self.server.config_path) as f:
            config = json.load(f)
        self.assertEqual(config["echo"], "192.0.2.20")
        config["echo"] = "192.0.2.30"
        with open(self.server.config_path + ".new", "w") as f:
            json.dump(config, f)
        os.replace(self.server.config_path + ".new", self.server.config_path)
        self.assertEqual(self.server.get("/ip.php")[2], "192.0.2.30")
        # Control requests are not client requests: the record holds only the pages.
        self.assertEqual([r["path"] for r in self.server.records()],
                         ["/ip.php", "/ip.php", "/newsid.php", "/ip.php"])

    def test_control_command_line(self):
        env = dict(os.environ, PELLAR_SERVER_CONTROL="http://127.0.0.1:%d/control" % self.server.port)
        out = subprocess.run([sys.executable, SERVER, "control", "echo=192.0.2.40", "codes={\"a\": 1}"],
                             env=env, check=True, capture_output=True, text=True).stdout
        self.assertEqual(json.loads(out)["codes"], {"a": 1})
        self.assertEqual(self.server.get("/ip.php")[2], "192.0.2.40")

    def test_proxy_form_news_and_unknown_pages(self):
        cases = [
            ("http://127.0.0.1:8245/ip.php", 200, "192.0.2.10"),  # request line of a proxied request
            ("/newsid.php", 200, "1"),
            ("/nothing.php", 404, "Not found"),
        ]
        for target, status, body in cases:
            with self.subTest(target):
                self.assertEqual(self.server.get(target)[::2], (status, body))
        status, _, body = self.server.get("/news.php?id=0")
        self.assertEqual(status, 200)
        self.assertIn("No news yet.", body)
        self.assertEqual(self.server.records()[0]["path"], "/ip.php")


class ShowTest(unittest.TestCase):
    def test_show_prints_one_line_per_request(self):
        server = ServerProcess(dict(ACCOUNT), extra=("--show",))
        try:
            server.get(target_of(update_url([("h[]", "pc1"), ("g[]", "office")])), headers={"User-Agent": "Pellar v2.1.3"})
            server.get("/ip.php")
        finally:
            server.stop()
        self.assertEqual(server.output.splitlines(), [
            "server: /pellarupdate.php h[]=pc1 g[]=office -> pc1:1 office:11  [Pellar v2.1.3]",
            "server: /ip.php -> 192.0.2.10  [Pellar v2.1.3]",
        ])


class ServerStartTest(unittest.TestCase):
    def test_refuses_an_address_that_is_not_loopback(self):
        result = subprocess.run([sys.executable, SERVER, "--host", "0.0.0.0", "--port", "0"],
                                capture_output=True, text=True, timeout=10)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("loopback", result.stderr)

    def test_wrapper_exports_the_server_and_stops_it(self):
        script = ("import json, os, urllib.request\n"
                  "o = urllib.request.build_opener(urllib.request.ProxyHandler({}))\n"
                  "port = os.environ['PELLAR_SERVER_PORT']\n"
                  "body = o.open('http://127.0.0.1:%s/ip.php' % port).read().decode()\n"
                  "assert os.environ['PELLAR_SERVER_CONTROL'] == 'http://127.0.0.1:%s/control' % port\n"
                  "assert os.environ['PELLAR_SERVER_HOST'] == '127.0.0.1'\n"
                  "print(json.dumps([port, body, open(os.environ['PELLAR_SERVER_RECORD']).read(),\n"
                  "                  json.load(open(os.environ['PELLAR_SERVER_CONFIG']))['echo']]))\n"
                  "raise SystemExit(3)\n")
        with tempfile.NamedTemporaryFile("w", suffix=".json") as config:
            json.dump({"echo": "192.0.2.55"}, config)
            config.flush()
            result = subprocess.run(["bash", WRAPPER, "--port", "0", "--config", config.name, "--",
                                     sys.executable, "-c", script],
                                    capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 3, result.stderr)
        port, body, record, echo = json.loads(result.stdout)
        self.assertEqual((body, echo), ("192.0.2.55", "192.0.2.55"))
        self.assertEqual(json.loads(record)["path"], "/ip.php")
        with self.assertRaises(OSError):
            socket.create_connection(("127.0.0.1", int(port)), timeout=2).close()


if __name__ == "__main__":
    unittest.main()
