#!/usr/bin/env python3
"""Scripted HTTP server on 127.0.0.1 for the HTTP client's tests.

It records the raw bytes of every request and answers with the reply that the request asks for,
also hostile ones. Paths (the request line may carry the full URL, as it does through a proxy):

  /raw?reply=R&then=T&delay=MS&chunk=N&gap=MS
        sends R (percent-decoded) after MS milliseconds, in pieces of N bytes with GAP milliseconds
        between them, then: close (default), hold (keep the connection until the client closes it),
        reset (abortive close). In R, {port} becomes this server's port, {pad:N} N letters "a",
        {bytes:N} N bytes of the test pattern (byte i is (7 * i + 3) mod 256), {lines:N} N header
        lines "X-Filler: aaaaaaaa".
  /chain?n=K[&abs=1]   K relocations ("302", a "Location" to /chain?n=K-1) before a 200 "arrived"
  /loop                relocates to itself for ever
  /hang                reads the request and never answers
  /_last               the raw bytes of the last recorded request
  /_peer               "address:port" of the client of the last recorded request
  /_count              how many requests were recorded
  /_reset              forgets every recorded request
  /_tap                the raw bytes of the last request that passed the proxy tap

With --tap-to PORT it also listens on a second port and relays every connection to 127.0.0.1:PORT
(the real proxy) unchanged, keeping the request bytes that the proxy received.
"""
import argparse
import os
import re
import signal
import socket
import socketserver
import struct
import sys
import threading
import time
import urllib.parse

HOLD_LIMIT = 120  # seconds a held or hung connection stays open at most

lock = threading.Lock()
requests = []  # (raw bytes, peer text)
tapped = []
server_port = 0


def pattern(n):
    return bytes((7 * i + 3) % 256 for i in range(n))


def header_end(data):
    ends = [i + len(m) for m, i in ((m, data.find(m)) for m in (b"\r\n\r\n", b"\n\n")) if i >= 0]
    return min(ends) if ends else -1


def read_request(sock):
    """Reads the request header and, when it announces one, its body (at most 64 KiB, 10 s)."""
    sock.settimeout(10)
    data = b""
    wanted = None
    while len(data) < 65536:
        end = header_end(data)
        if end >= 0 and wanted is None:
            m = re.search(rb"(?im)^content-length:\s*(\d+)\s*$", data[:end])
            wanted = end + (int(m.group(1)) if m else 0)
        if wanted is not None and len(data) >= wanted:
            break
        try:
            part = sock.recv(4096)
        except OSError:
            break
        if not part:
            break
        data += part
    return data


def expand(reply):
    def sub(m):
        name, arg = m.group(1), m.group(2)
        if name == b"port":
            return str(server_port).encode()
        if name == b"pad":
            return b"a" * int(arg)
        if name == b"lines":
            return b"X-Filler: aaaaaaaa\r\n" * int(arg)
        return pattern(int(arg))

    return re.sub(rb"\{(port|pad|bytes|lines)(?::(\d+))?\}", sub, reply)


def hold(sock):
    sock.settimeout(HOLD_LIMIT)
    end = time.time() + HOLD_LIMIT
    try:
        while time.time() < end and sock.recv(4096):
            pass
    except OSError:
        pass


def reply_raw(sock, query):
    reply = expand(urllib.parse.unquote_to_bytes(query.get("reply", [""])[0]))
    then = query.get("then", ["close"])[0]
    time.sleep(int(query.get("delay", ["0"])[0]) / 1000)
    chunk = int(query.get("chunk", ["0"])[0]) or len(reply) or 1
    gap = int(query.get("gap", ["0"])[0]) / 1000
    try:
        for i in range(0, len(reply), chunk):
            sock.sendall(reply[i:i + chunk])
            if gap and i + chunk < len(reply):
                time.sleep(gap)
    except OSError:
        return
    if then == "hold":
        hold(sock)
    elif then == "reset":
        # Closed here, before the server's orderly shutdown could send a FIN first.
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        sock.close()


def relocate(sock, location):
    sock.sendall(b"HTTP/1.0 302 Found\r\nLocation: " + location.encode() +
                 b"\r\nContent-Type: text/plain\r\n\r\nmoved")


def control(path):
    with lock:
        if path == "/_last":
            return requests[-1][0] if requests else b""
        if path == "/_peer":
            return requests[-1][1].encode() if requests else b""
        if path == "/_count":
            return str(len(requests)).encode()
        if path == "/_tap":
            return tapped[-1] if tapped else b""
        if path == "/_reset":
            requests.clear()
            tapped.clear()
            return b"ok"
    return None


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        sock = self.request
        raw = read_request(sock)
        first = raw.split(b"\n", 1)[0].decode("latin-1").split(" ")
        target = first[1] if len(first) > 1 else "/"
        url = urllib.parse.urlsplit(target)
        path = url.path or "/"
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)

        body = control(path)
        if body is not None:
            sock.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
            return
        with lock:
            requests.append((raw, "%s:%d" % self.client_address))

        if path == "/raw":
            reply_raw(sock, query)
        elif path == "/chain":
            n = int(query.get("n", ["0"])[0])
            if n <= 0:
                sock.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: 7\r\n\r\narrived")
            else:
                prefix = "http://127.0.0.1:%d" % server_port if query.get("abs") else ""
                relocate(sock, "%s/chain?n=%d" % (prefix, n - 1))
        elif path == "/loop":
            relocate(sock, "/loop")
        elif path == "/hang":
            hold(sock)
        else:
            sock.sendall(b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")


class TapHandler(socketserver.BaseRequestHandler):
    """Relays one connection to the proxy and keeps the request bytes the proxy received."""

    def handle(self):
        client = self.request
        upstream = socket.create_connection(("127.0.0.1", self.server.upstream_port), timeout=30)
        seen = bytearray()
        recorded = False

        def back():
            try:
                while True:
                    data = upstream.recv(4096)
                    if not data:
                        break
                    client.sendall(data)
            except OSError:
                pass
            finally:
                try:
                    client.shutdown(socket.SHUT_WR)
                except OSError:
                    pass

        relay = threading.Thread(target=back, daemon=True)
        relay.start()
        client.settimeout(HOLD_LIMIT)
        try:
            while True:
                data = client.recv(4096)
                if not data:
                    break
                if not recorded:
                    seen += data
                    if b"\r\n\r\n" in seen:
                        with lock:
                            tapped.append(bytes(seen))
                        recorded = True
                upstream.sendall(data)
        except OSError:
            pass
        try:
            upstream.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        relay.join(HOLD_LIMIT)
        upstream.close()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A client that closes or resets while being answered is what several tests do.
        if isinstance(sys.exc_info()[1], OSError):
            return
        super().handle_error(request, client_address)


def write_port(path, port):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d\n" % port)
    os.replace(tmp, path)


def main():
    global server_port
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--tap-to", type=int)
    parser.add_argument("--tap-port-file")
    args = parser.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    server_port = server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()
    if args.tap_to:
        tap = Server(("127.0.0.1", 0), TapHandler)
        tap.upstream_port = args.tap_to
        threading.Thread(target=tap.serve_forever, daemon=True).start()
        write_port(args.tap_port_file, tap.server_address[1])
    write_port(args.port_file, server_port)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    sys.exit(0)


if __name__ == "__main__":
    main()
