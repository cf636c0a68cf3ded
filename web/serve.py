#!/usr/bin/env python3
"""Serves the browser build (build-web/) over HTTP with the right types for WebAssembly and
data packages, gzipped for browsers that ask (as static hosts do); the first line on
standard output is "serving http://ADDR:PORT/".

    web/serve.py --dir build-web [--port 8080] [--bind 127.0.0.1]   (--port 0 takes a free one)
                 [--refuse-list FILE]   (for tests: the names listed there, one a line, get 404;
                                         read at every request, so a test can change it)
"""
import argparse
import functools
import gzip
import http.server
import os
import sys
import threading

COMPRESSED = (".wasm", ".js", ".data", ".html")
# path -> (modification time, gzipped bytes): each file is compressed once per build.
_cache = {}
_cache_lock = threading.Lock()


def gzipped(path):
    stamp = os.stat(path).st_mtime_ns
    with _cache_lock:
        cached = _cache.get(path)
        if cached and cached[0] == stamp:
            return cached[1]
    with open(path, "rb") as f:
        data = gzip.compress(f.read(), 6)
    with _cache_lock:
        _cache[path] = (stamp, data)
    return data


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".html": "text/html; charset=utf-8"}

    def log_message(self, *args):
        pass

    refuse_list = None

    def refused(self):
        if not self.refuse_list:
            return False
        try:
            with open(self.refuse_list, encoding="utf-8") as f:
                names = {line.strip() for line in f if line.strip()}
        except OSError:
            return False
        return self.path.split("?")[0].lstrip("/") in names

    def do_GET(self):
        if self.refused():
            self.send_error(404)
            return
        path = self.translate_path(self.path)
        if (path.endswith(COMPRESSED) and os.path.isfile(path)
                and "gzip" in self.headers.get("Accept-Encoding", "")):
            body = gzipped(path)
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def end_headers(self):
        # Every run gets the files of the last build.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description="Serve the browser build.")
    parser.add_argument("--dir", required=True)
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--refuse-list")
    options = parser.parse_args()
    Handler.refuse_list = options.refuse_list
    server = http.server.ThreadingHTTPServer((options.bind, options.port),
                                             functools.partial(Handler, directory=options.dir))
    host, port = server.server_address[:2]
    print(f"serving http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
