#!/usr/bin/env python3
"""A byte-scripted SOCKS server on 127.0.0.1 for the socket tests. It never connects anywhere:
after the handshake it plays the target itself.

Usage: socks_peer.py <command...>
Starts the server on a free port and runs the command with, in its environment,
  PELLAR_SOCKS_PORT    the server's port
  PELLAR_SOCKS_SCRIPT  a file (as a Windows path) whose one line scripts the next connection
  PELLAR_SOCKS_LOG     a file (as a Windows path) where the server writes, in hex, every byte
                       it has read on the current connection, kept up to date after each read
then stops the server and exits with the command's status.

Script words, run in order; the connection closes after the last:
  meth5     read a SOCKS 5 method request (version, count, methods)
  auth5     read a SOCKS 5 user/password request
  req5      read a SOCKS 5 connect request
  req4      read a SOCKS 4 or 4A connect request (with its user id and 4A host name)
  r<n>      read n bytes
  w<hex>    write these bytes
  p         pause 150 ms
  echo      send back everything received until the client closes
  hold      read until the client closes
"""
import os
import socketserver
import tempfile
import time

from peer_support import serve_around_command

LOOPBACK = "127.0.0.1"


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class Closed(Exception):
    pass


class Handler(socketserver.BaseRequestHandler):
    def setup(self):
        self.log = b""
        self.write_log()

    def write_log(self):
        with open(self.server.log_path, "w") as f:
            f.write(self.log.hex())

    def read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.request.recv(n - len(data))
            if not chunk:
                raise Closed()
            data += chunk
        self.log += data
        self.write_log()
        return data

    def read_to_zero(self):
        data = b""
        while not data.endswith(b"\0"):
            data += self.read(1)
        return data

    def handle(self):
        with open(self.server.script_path) as f:
            words = f.read().split()
        try:
            for word in words:
                self.run(word)
        except (Closed, ConnectionResetError):
            pass

    def run(self, word):
        if word == "meth5":
            self.read(self.read(2)[1])
        elif word == "auth5":
            self.read(self.read(2)[1])
            self.read(self.read(1)[0])
        elif word == "req5":
            kind = self.read(4)[3]
            if kind == 1:
                self.read(6)
            elif kind == 3:
                self.read(self.read(1)[0] + 2)
            else:
                self.read(18)
        elif word == "req4":
            head = self.read(8)
            self.read_to_zero()
            if head[4:7] == b"\0\0\0" and head[7] != 0:
                self.read_to_zero()
        elif word.startswith("r"):
            self.read(int(word[1:]))
        elif word.startswith("w"):
            self.request.sendall(bytes.fromhex(word[1:]))
        elif word == "p":
            time.sleep(0.15)
        elif word in ("echo", "hold"):
            while True:
                data = self.request.recv(65536)
                if not data:
                    return
                if word == "echo":
                    self.request.sendall(data)
        else:
            raise ValueError("unknown script word " + word)


class SocksPeer(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def main():
    with tempfile.TemporaryDirectory() as folder:
        peer = SocksPeer((LOOPBACK, 0), Handler)
        peer.script_path = os.path.join(folder, "script")
        peer.log_path = os.path.join(folder, "log")
        for path in (peer.script_path, peer.log_path):
            open(path, "w").close()
        serve_around_command(peer, {"PELLAR_SOCKS_PORT": str(peer.server_address[1]),
                                    "PELLAR_SOCKS_SCRIPT": windows_path(peer.script_path),
                                    "PELLAR_SOCKS_LOG": windows_path(peer.log_path)})


if __name__ == "__main__":
    main()
