#!/usr/bin/env python3
"""A stand-in for the ad configuration server, for trying server orders locally.

    tools/dev_ads_server.py [--port 30001] [--version 2] [--video-seconds 5] [--fill-percent 100]
    build/bin/orvane --ads-server-url http://127.0.0.1:30001/Ads_server/   # stores the order
    build/bin/orvane --scene ads                                           # the next start uses it

It answers POST .../advertisA.json with an order built from the packaged ad tables (content/res/ads/),
in the server's layout: "version" ("need,version,control"), "four" (queues: state, idData, keydata),
"thr" (units: "name,json"), "one" (scenes: "name,queue") and "two" (extra arguments). --version sets
the order's version (the game takes it when it is at least its own), --video-seconds and --fill-percent
change the test network's extra arguments, --drop SECTION leaves a section out (the game then deletes
its server copies). Anything else answers 404. It listens on 127.0.0.1 only and prints one line per
request.
"""
import argparse
import json
import os
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(HERE, "..", "content", "res", "ads")


def load(name):
    with open(os.path.join(TABLES, name), encoding="utf-8") as f:
        return json.load(f)


def build_order(args):
    setting = next(iter(load("ads_setting.json").values()))
    queues, units, scenes = load("ads_group.json"), load("ads_units.json"), load("ads_scene.json")
    four = {}
    for row in queues.values():
        keydata = {k: str(v) for k, v in row.items() if k not in ("id", "type", "order")}
        order = "" if row["order"] == "-" else row["order"].replace("|", ",") + ","
        four[str(row["id"])] = {"state": str(row["type"]), "idData": order, "keydata": json.dumps(keydata)}
    thr = {}
    for row in units.values():
        fields = {k: str(v) for k, v in row.items() if k not in ("id", "name")}
        thr[str(row["id"])] = row["name"] + "," + json.dumps(fields)
    one = {str(i): "%s,%s" % (row["id"], row["queueID"]) for i, row in enumerate(scenes.values())}
    args_text = setting["extraArgs"]
    extra = {"testnet.videoSeconds": args.video_seconds, "testnet.fillPercent": args.fill_percent}
    for key, value in extra.items():
        if value is not None:
            args_text = "%s:%s\n%s" % (key, value, args_text)
    data = {"version": "%d,%d,%d" % (setting["versionNeed"], args.version, setting["controlVersion"]),
            "four": four, "thr": thr, "one": one, "two": {"args": args_text}}
    for section in args.drop or []:
        data.pop(section, None)
    return {"resultCode": 1, "data": data}


class Handler(BaseHTTPRequestHandler):
    order = None

    def answer(self, body, status=200):
        data = body.encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        length = min(int(self.headers.get("Content-Length") or 0), 1 << 16)
        form = urllib.parse.parse_qs(self.rfile.read(length).decode("utf-8", "replace"))
        if urllib.parse.urlparse(self.path).path.endswith("/advertisA.json"):
            self.answer(json.dumps(self.order))
        else:
            self.answer(json.dumps({"resultCode": -1}), status=404)
        print("order asked by game %r (table %r)" % (form.get("gameId", [""])[0], form.get("table", [""])[0]),
              flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=30001)
    parser.add_argument("--version", type=int, default=2)
    parser.add_argument("--video-seconds", type=int)
    parser.add_argument("--fill-percent", type=int)
    parser.add_argument("--drop", action="append", choices=["four", "thr", "one", "two"])
    args = parser.parse_args()
    Handler.order = build_order(args)
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print("ad server on http://127.0.0.1:%d/Ads_server/ (Ctrl-C stops it)" % args.port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
