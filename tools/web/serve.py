#!/usr/bin/python3
"""Serves the web game for a quorvel-server that cannot serve it itself (built before its
static folder option existed): the files of the built page under /Quorvel/play/, and every
other request forwarded to the game server, so the page and the tournament share one origin.

usage: serve.py --listen 127.0.0.1:PORT --web-root DIR --upstream http://127.0.0.1:8787
Port 0 picks a free one; the chosen address is printed as "listening on HOST:PORT".
"""
import argparse
import http.client
import http.server
import os
import posixpath
import sys
import urllib.parse

PREFIX = "/Quorvel/play/"
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".ico": "image/x-icon",
}


class Handler(http.server.BaseHTTPRequestHandler):
    web_root = ""
    upstream = ("127.0.0.1", 8787)

    def log_message(self, fmt, *args):  # quiet: the game server keeps the access log
        pass

    def do_GET(self):
        self.route()

    def do_HEAD(self):
        self.route()

    def do_POST(self):
        self.route()

    def route(self):
        path = urllib.parse.urlsplit(self.path).path
        if path == PREFIX.rstrip("/"):
            self.send_response(301)
            self.send_header("Location", PREFIX)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path.startswith(PREFIX) and self.command in ("GET", "HEAD"):
            self.serve_file(path[len(PREFIX):] or "index.html")
        else:
            self.forward()

    def serve_file(self, name):
        # Only plain names inside the folder: no "..", no hidden files.
        clean = posixpath.normpath(urllib.parse.unquote(name))
        if clean.startswith(("/", ".")) or "/." in clean or "\\" in clean:
            return self.send_error(404)
        full = os.path.join(self.web_root, clean)
        ext = os.path.splitext(full)[1]
        if ext not in TYPES or not os.path.isfile(full):
            return self.send_error(404)
        with open(full, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Length", str(len(body)))
        # The page itself is checked each time; the rest is revalidated too (names do not change).
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if self.command == "GET":
            self.wfile.write(body)

    def forward(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else None
        headers = {k: v for k, v in self.headers.items() if k.lower() in ("content-type", "accept")}
        try:
            conn = http.client.HTTPConnection(*self.upstream, timeout=15)
            conn.request(self.command, self.path, body=body, headers=headers)
            reply = conn.getresponse()
            data = reply.read()
        except OSError as e:
            return self.send_error(502, "game server unreachable: %s" % e)
        self.send_response(reply.status)
        for k, v in reply.getheaders():
            if k.lower() in ("content-type", "cache-control", "retry-after"):
                self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--listen", default="127.0.0.1:0")
    ap.add_argument("--web-root", required=True)
    ap.add_argument("--upstream", required=True)
    args = ap.parse_args()
    host, port = args.listen.rsplit(":", 1)
    up = urllib.parse.urlsplit(args.upstream)
    Handler.web_root = os.path.abspath(args.web_root)
    Handler.upstream = (up.hostname, up.port or 80)
    server = http.server.ThreadingHTTPServer((host, int(port)), Handler)
    print("listening on %s:%d" % server.server_address[:2], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
