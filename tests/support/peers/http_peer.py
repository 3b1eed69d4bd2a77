#!/usr/bin/env python3
"""HTTP peer for the download tests.

Files under --root are served by the standard library's own request handler
(Content-Length, 404 for a missing file). Paths under /fault/ produce the
faults a stock server does not produce on demand:

  /fault/nolength/<file>   the file without Content-Length, ended by closing
  /fault/truncated/<file>  Content-Length of the whole file, half of it, clean close
  /fault/drop/<file>       Content-Length of the whole file, half of it, reset
  /fault/slow/<file>       the first 512 bytes, then the rest once a "release"
                           line is read from stdin (gives up when the client goes)
  /fault/redirect/<file>   302 to the file
  /fault/loop              302 to itself
  /fault/status/<code>     that status with a short body

Prints "port <n>" once listening on 127.0.0.1, then "GET <path>" for every
request. Ends when stdin closes or after --limit seconds, whichever is first.
"""
import argparse
import functools
import http.server
import os
import socket
import struct
import sys
import threading
import time

# One "release" line lets one held-back body go on.
releases = threading.Semaphore(0)
print_lock = threading.Lock()


def say(line):
    with print_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass

    def do_GET(self):
        say("GET " + self.path)
        if not self.path.startswith("/fault/"):
            return super().do_GET()
        parts = self.path.split("/", 3)
        kind = parts[2]
        arg = parts[3] if len(parts) > 3 else ""
        if kind == "loop":
            return self.redirect(self.path)
        if kind == "redirect":
            return self.redirect("/" + arg)
        if kind == "status":
            return self.send_error(int(arg))
        data = self.read(arg)
        if data is None:
            return self.send_error(404)
        if kind == "nolength":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data)
        elif kind in ("truncated", "drop"):
            self.head(len(data))
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            if kind == "drop":
                # SO_LINGER with a zero timeout turns the close into a reset.
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.close_connection = True
        elif kind == "slow":
            self.head(len(data))
            # Qt 6.4 holds body bytes that arrive in the same read as the
            # headers until more data comes; a pause lets the client take the
            # headers on their own, so the first 512 bytes are reported as such.
            time.sleep(0.3)
            self.wfile.write(data[:512])
            self.wfile.flush()
            while not releases.acquire(timeout=0.05):
                if self.client_gone():
                    return
            self.wfile.write(data[512:])
        else:
            self.send_error(400)

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def head(self, length):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(length))
        self.end_headers()

    def read(self, name):
        path = os.path.join(self.directory, os.path.basename(name))
        try:
            with open(path, "rb") as f:
                return f.read()
        except OSError:
            return None

    def client_gone(self):
        self.connection.setblocking(False)
        try:
            return self.connection.recv(1, socket.MSG_PEEK) == b""
        except BlockingIOError:
            return False
        except OSError:
            return True
        finally:
            self.connection.setblocking(True)


def watch_stdin(server):
    for line in sys.stdin:
        if line.strip() == "release":
            releases.release()
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--limit", type=float, default=300)
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=watch_stdin, args=(server,), daemon=True).start()
    threading.Timer(args.limit, lambda: os._exit(0)).start()
    say("port %d" % server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
