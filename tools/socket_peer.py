#!/usr/bin/env python3
"""A TCP peer on 127.0.0.1 for the socket tests, driven by the first line each client sends.

Usage: socket_peer.py <command...>
Starts the peer on a free port, runs the command with PELLAR_PEER_PORT (the peer) and
PELLAR_REFUSED_PORT (a port where nothing listens) in its environment, stops the peer and
exits with the command's status.

Requests (one line ending in LF, then the conversation):
  ECHO            sends back every byte received until the client closes
  SEND <n>        sends n pattern bytes (byte i is i % 251), then closes
  CHUNKS <a|b|..> sends each percent-encoded piece with a pause between, then closes
  SINK <n>        reads n bytes, answers "<n> <crc32>" and a LF, then waits for the close
  RESET           closes at once with a reset
  HOLD            reads until the client goes; STATS tells how that ended
  STATS           "<bytes> <eof|reset>" of the last HOLD connection once it has ended
  PEER            "<address> <port>" of the client as seen here, then closes
"""
import socket
import socketserver
import struct
import threading
import time
import urllib.parse
import zlib

from peer_support import serve_around_command

LOOPBACK = "127.0.0.1"


def pattern(n):
    return bytes(i % 251 for i in range(n))


class Peer(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True

    def __init__(self):
        super().__init__((LOOPBACK, 0), Handler)
        self.hold_done = threading.Event()
        self.hold_result = ""


class Handler(socketserver.BaseRequestHandler):
    def read_line(self):
        line = b""
        while not line.endswith(b"\n"):
            byte = self.request.recv(1)
            if not byte:
                break
            line += byte
        return line.decode("latin-1").strip()

    def handle(self):
        try:
            words = self.read_line().split(" ", 1)
        except ConnectionResetError:
            return  # a client that gave up before asking
        verb, arg = words[0], words[1] if len(words) > 1 else ""
        action = getattr(self, "do_" + verb.lower(), None)
        if action:
            action(arg)

    def do_echo(self, _):
        while True:
            data = self.request.recv(65536)
            if not data:
                return
            self.request.sendall(data)

    def do_send(self, arg):
        self.request.sendall(pattern(int(arg)))

    def do_chunks(self, arg):
        for piece in arg.split("|"):
            self.request.sendall(urllib.parse.unquote_to_bytes(piece))
            time.sleep(0.15)

    def do_sink(self, arg):
        want, got, crc = int(arg), 0, 0
        while got < want:
            data = self.request.recv(min(65536, want - got))
            if not data:
                break
            got += len(data)
            crc = zlib.crc32(data, crc)
        self.request.sendall(("%d %d\n" % (got, crc)).encode())
        while self.request.recv(65536):
            pass

    def do_reset(self, _):
        self.request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.request.close()

    def do_hold(self, _):
        self.server.hold_done.clear()
        total, how = 0, "eof"
        try:
            while True:
                data = self.request.recv(65536)
                if not data:
                    break
                total += len(data)
        except ConnectionResetError:
            how = "reset"
        self.server.hold_result = "%d %s\n" % (total, how)
        self.server.hold_done.set()

    def do_stats(self, _):
        self.server.hold_done.wait(10)
        self.request.sendall(self.server.hold_result.encode())

    def do_peer(self, _):
        address, port = self.request.getpeername()
        self.request.sendall(("%s %d\n" % (address, port)).encode())


def free_port():
    with socket.socket() as s:
        s.bind((LOOPBACK, 0))
        return s.getsockname()[1]


def main():
    peer = Peer()
    serve_around_command(peer, {"PELLAR_PEER_PORT": str(peer.server_address[1]),
                                "PELLAR_REFUSED_PORT": str(free_port())})


if __name__ == "__main__":
    main()
