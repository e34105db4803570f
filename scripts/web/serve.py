#!/usr/bin/env python3
"""Serves the browser build on this machine only (make web-serve).

    scripts/web/serve.py [FOLDER] [--port N] [--quiet]

FOLDER defaults to build/web. Files go out gzip-compressed to browsers that accept it (compressed
once per file version and kept in memory), with the WebAssembly type browsers want for streaming
compilation; the page and its manifest are never cached, so a rebuilt game is picked up on reload.
Only 127.0.0.1 is listened on."""
import argparse
import gzip
import http.server
import os
import socketserver
import sys
import threading

COMPRESSIBLE = {".wasm", ".js", ".data", ".html", ".json", ".css"}
NEVER_CACHED = {"index.html", "orvane-files.json", "loader.js", ""}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".data": "application/octet-stream",
                             ".js": "text/javascript", ".json": "application/json"})
    compressed = {}
    lock = threading.Lock()
    quiet = False

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)

    def end_headers(self):
        name = os.path.basename(self.path.split("?", 1)[0])
        self.send_header("Cache-Control", "no-cache" if name in NEVER_CACHED else "max-age=3600")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        ext = os.path.splitext(path)[1]
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and ext in COMPRESSIBLE and os.path.isfile(path)):
            return super().send_head()
        stat = os.stat(path)
        key = (path, stat.st_mtime_ns, stat.st_size)
        with self.lock:
            body = self.compressed.get(key)
            if body is None:
                with open(path, "rb") as f:
                    body = gzip.compress(f.read(), compresslevel=6)
                self.compressed = {k: v for k, v in self.compressed.items() if k[0] != path}
                self.compressed[key] = body
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
        self.end_headers()
        return _Bytes(body)


class _Bytes:
    """What send_head returns: copyfile reads it like a file."""

    def __init__(self, data):
        self.data, self.at = data, 0

    def read(self, n=-1):
        end = len(self.data) if n < 0 else min(len(self.data), self.at + n)
        chunk, self.at = self.data[self.at:end], end
        return chunk

    def close(self):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("folder", nargs="?", default=os.path.join(here, "..", "..", "build", "web"))
    ap.add_argument("--port", type=int, default=8080, help="0 takes any free port")
    ap.add_argument("--quiet", action="store_true", help="no line per request")
    ap.add_argument("--port-file", help="write the port taken here once listening (for scripts)")
    a = ap.parse_args()
    folder = os.path.abspath(a.folder)
    if not os.path.isfile(os.path.join(folder, "index.html")):
        sys.exit(f"serve: {folder} has no index.html; build it first with: make web")
    Handler.quiet = a.quiet

    def handler(*args, **kwargs):
        return Handler(*args, directory=folder, **kwargs)

    try:
        server = Server(("127.0.0.1", a.port), handler)
    except OSError as e:
        sys.exit(f"serve: cannot listen on 127.0.0.1:{a.port} ({e.strerror}); try --port 0")
    port = server.server_address[1]
    if a.port_file:
        with open(a.port_file, "w", encoding="utf-8") as f:
            f.write(f"{port}\n")
    print(f"Serving {folder} at http://127.0.0.1:{port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
