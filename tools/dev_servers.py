#!/usr/bin/env python3
"""A stand-in for the game-settings server and the web-time service, for trying the game locally.

    tools/dev_servers.py [--port 30000]
    build/bin/orvane --server-url http://127.0.0.1:30000/Game_server_zemto/ \\
                     --webtime-url http://127.0.0.1:30000/ts.php

Answers (POST or GET):
  .../ts.php          the current time as "<seconds>.<fraction>", as the public web-time service does
  .../getServer.json  {"resultCode":1,"data":<seconds since 1970>}
  .../getCustom.json  {"resultCode":1,"data":{"custom":"<gameId of the request>"}}
  anything else       404
It listens on 127.0.0.1 only and prints one line per request.
"""
import argparse
import json
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    def answer(self, body, status=200, kind="application/json"):
        data = body.encode()
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def handle_any(self, form):
        path = urllib.parse.urlparse(self.path).path
        now = time.time()
        if path.endswith("/ts.php"):
            self.answer("%.3f" % now, kind="text/plain")
        elif path.endswith("/getServer.json"):
            self.answer(json.dumps({"resultCode": 1, "data": int(now)}))
        elif path.endswith("/getCustom.json"):
            game = form.get("gameId", [""])[0]
            self.answer(json.dumps({"resultCode": 1, "data": {"custom": game}}))
        else:
            self.answer(json.dumps({"resultCode": -1}), status=404)

    def do_GET(self):
        self.handle_any(urllib.parse.parse_qs(urllib.parse.urlparse(self.path).query))

    def do_POST(self):
        length = min(int(self.headers.get("Content-Length") or 0), 1 << 16)
        body = self.rfile.read(length).decode("utf-8", "replace")
        self.handle_any(urllib.parse.parse_qs(body))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=30000)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print("dev servers on http://127.0.0.1:%d/ (Ctrl-C stops them)" % args.port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
