# SPDX-License-Identifier: GPL-3.0-or-later
"""A scripted HTTPS server on loopback for the update checker's tests.

Usage: manifest_server.py CERT KEY ROUTES_DIR

Prints "PORT <n>" once it listens on 127.0.0.1. A GET of /<name> answers from
ROUTES_DIR/<name>.json, read afresh for every request:
  {"status": 200, "body": "...", "mode": "normal" | "silent" | "trickle" | "endless"}
  normal   the status and the body, with its length
  silent   reads the request and never answers
  trickle  status 200, then one byte of the body every 50 ms, never ending
  endless  status 200, then an unbounded body as fast as the client reads it
The server exits when its standard input closes, so it never outlives the test.
"""

import http.server
import json
import os
import re
import ssl
import sys
import threading
import time

NAME = re.compile(r"^/([A-Za-z0-9_.-]+)$")


class Handler(http.server.BaseHTTPRequestHandler):
    routes = ""

    def setup(self):
        # The handshake runs here, in the request's thread, so one stuck client cannot stop
        # the others.
        self.request.do_handshake()
        super().setup()

    def log_message(self, *args):
        pass

    def do_GET(self):
        route = self.load_route()
        if route is None:
            self.send_plain(404, b"no such route\n")
            return
        mode = route.get("mode", "normal")
        body = route.get("body", "").encode("utf-8")
        try:
            if mode == "silent":
                self.wait_for_close()
            elif mode == "trickle":
                self.send_open_ended()
                for byte in (body or b" ") * 1_000_000:
                    self.wfile.write(bytes([byte]))
                    self.wfile.flush()
                    time.sleep(0.05)
            elif mode == "endless":
                self.send_open_ended()
                chunk = b" " * 65536
                while True:
                    self.wfile.write(chunk)
            else:
                self.send_plain(route.get("status", 200), body)
        except (OSError, ssl.SSLError):
            pass

    def load_route(self):
        match = NAME.match(self.path)
        if not match:
            return None
        try:
            with open(os.path.join(self.routes, match.group(1) + ".json"), encoding="utf-8") as f:
                return json.load(f)
        except OSError:
            return None

    def send_plain(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        if status in (204, 304):
            body = b""
        else:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_open_ended(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.end_headers()
        self.wfile.flush()

    def wait_for_close(self):
        # The client closes the connection when it gives up; until then nothing is sent.
        while self.connection.recv(1024):
            pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that rejects the certificate or gives up is part of the tests.
        pass


def exit_when_stdin_closes():
    sys.stdin.buffer.read()
    os._exit(0)


def main():
    cert, key, routes = sys.argv[1:4]
    Handler.routes = routes
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server = Server(("127.0.0.1", 0), Handler)
    server.socket = context.wrap_socket(server.socket, server_side=True,
                                        do_handshake_on_connect=False)
    threading.Thread(target=exit_when_stdin_closes, daemon=True).start()
    print("PORT", server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
