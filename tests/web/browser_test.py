#!/usr/bin/env python3
"""The browser build in a real browser: Debian's Chromium, headless with software GL, opens the built
page from a loopback server and is driven over its DevTools protocol.

    browser_test.py --site build/web --orvane build/bin/orvane --tool build/bin/orvane-tool
                    --golden tests/golden/images [--keep DIR]

Checks that the start-up scene appears and the start-up and play scenes match the headless golden
pictures; that a tap (touch, then mouse) reaches the scene and changes it as the same input does in
the desktop build; that a link cannot write over a save; that audio starts with the first gesture and
the game's music plays after it; that the game's requests go out over fetch(); that the ad queues load
and the test network's video shows and reports its close; that hiding the page sends the game to the
background and showing it brings it back; that a save written before a reload is read after it; and
that the page logs no console error. Ends with 'N passed, N failed'; exits 77 (skipped) when
the browser build was skipped because its toolchain cannot be installed."""
import argparse
import base64
import http.server
import io
import json
import os
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, CdpError, find_chromium  # noqa: E402

try:
    import numpy
    from PIL import Image
except ImportError:  # the build's Python has them (python3-pil, python3-numpy); another may not
    sys.exit("browser test: PIL or numpy is missing; run it with /usr/bin/python3")

SKIP = 77
WIDTH, HEIGHT = 720, 1280
DAY = 86400


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---- pictures -------------------------------------------------------------------------------------

def difference(a, b, box=None):
    """(mean absolute channel difference 0..255, share of pixels off by more than 24) inside box."""
    if box:
        a, b = a.crop(box), b.crop(box)
    d = numpy.abs(numpy.asarray(a.convert("RGB"), dtype=numpy.int16) - numpy.asarray(b.convert("RGB"), dtype=numpy.int16))
    return float(d.mean()), float((d.max(axis=2) > 24).mean())


def like_golden(picture, golden, name):
    """The golden test's tolerance: mean difference under 3, under 1% of pixels far off."""
    check(picture.size == golden.size, f"{name}: {picture.size} against the stored {golden.size}")
    mean, far = difference(picture, golden)
    check(mean < 3.0 and far < 0.01, f"{name}: differs from the headless picture (mean {mean:.2f}, {far:.2%} far)")
    return mean, far


# ---- the game's servers -------------------------------------------------------------------------------

class GameServers:
    """Stand-ins on this machine for the game-settings server, the web-time service and the ad servers,
    which the game asks at start. Each answers as a server with nothing for the game would (an envelope
    without success, an empty time), so the game goes its no-server way, as the desktop tests' runs do
    with unreachable servers; a browser, unlike the desktop, logs every request that finds no server as
    a console error. Every request is counted by path."""

    def __init__(self):
        self.requests = []
        servers = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def _answer(self, body):
                self.send_response(200)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS")
                self.send_header("Access-Control-Allow-Headers", "*")
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def do_OPTIONS(self):
                self._answer(b"")

            def do_GET(self):
                servers.requests.append(self.path)
                self._answer(b"" if self.path.endswith("ts.php") else b'{"resultCode": 0}')

            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                self.rfile.read(length)
                self.do_GET()

        class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
            daemon_threads = True

        self.server = Server(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def query(self):
        base = f"http://127.0.0.1:{self.port}/"
        return f"server-url={base}&webtime-url={base}ts.php&ads-server-url={base}"

    def close(self):
        self.server.shutdown()


# ---- the page -------------------------------------------------------------------------------------

class Session:
    def __init__(self, args, port, servers):
        self.args = args
        self.base = f"http://127.0.0.1:{port}/index.html"
        self.servers = servers
        self.browser = Browser(args.chromium, WIDTH, HEIGHT)
        self.errors = []
        self.lines = []  # every console line
        self.browser.on_event(self._listen)
        self.page = self.browser.page()
        for domain in ("Runtime", "Log", "Page"):
            self.page.send(f"{domain}.enable")
        self.page.send("Emulation.setDeviceMetricsOverride",
                       {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
        self.page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def _listen(self, e):
        method, p = e.get("method"), e.get("params", {})
        if method == "Runtime.consoleAPICalled":
            self.lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", [])))
        if method == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert"):
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", []))
            self.errors.append(f"console.{p['type']}: {text}")
        elif method == "Runtime.exceptionThrown":
            d = p.get("exceptionDetails", {})
            self.errors.append("exception: " + (d.get("exception", {}).get("description") or d.get("text", "")))
        elif method == "Log.entryAdded" and p.get("entry", {}).get("level") == "error":
            entry = p["entry"]
            self.errors.append(f"log: {entry.get('text')} {entry.get('url', '')}".strip())

    def open(self, query, started=True):
        self.page.navigate(f"{self.base}?{query}&{self.servers.query()}")
        if started:
            self.page.wait_for("window.orvane && window.orvane.phase !== 'loading' && window.orvane.phase !== 'starting'"
                               " && window.orvane.phase", timeout=90)
            phase = self.evaluate("window.orvane.phase")
            check(phase in ("running", "ended"), f"the game did not start: {self.evaluate('window.orvane.message')}")

    def evaluate(self, js, timeout=30):
        return self.page.evaluate(js, timeout)

    def status(self):
        return json.loads(self.evaluate("Module.ccall('orvane_status', 'string')"))

    def wait_game_time(self, seconds, timeout=60):
        deadline = time.monotonic() + timeout
        while True:
            s = self.status()
            if s.get("running") and s["gameTime"] >= seconds:
                return s
            check(time.monotonic() < deadline, f"game time did not reach {seconds} s")
            time.sleep(0.02)

    def wait_line(self, text, timeout=60):
        """Waits for a console line containing the text; returns it."""
        deadline = time.monotonic() + timeout
        while True:
            found = [line for line in self.lines if text in line]
            if found:
                return found[0]
            check(time.monotonic() < deadline, f"no console line with {text!r} in {timeout} s")
            time.sleep(0.05)

    def wait_ended(self, timeout=120):
        self.page.wait_for("window.orvane.phase === 'ended' || window.orvane.phase === 'failed'", timeout)
        check(self.evaluate("window.orvane.phase") == "ended",
              f"the run failed: {self.evaluate('window.orvane.message')}")

    def wait_saved(self, timeout=30):
        self.page.wait_for("(function(s){return s && s.loaded && !s.dirty && !s.scheduled && !s.syncing"
                           " && s.copies > 0;})(Module.e2dStorage)", timeout)

    def read_file(self, path):
        js = ("(function(){var d=Module.FS.readFile(%s);var s='';for(var i=0;i<d.length;i+=32768)"
              "s+=String.fromCharCode.apply(null,d.subarray(i,i+32768));return btoa(s);})()" % json.dumps(path))
        return base64.b64decode(self.evaluate(js))

    def picture(self, path):
        return Image.open(io.BytesIO(self.read_file(path))).convert("RGB")

    def tap_touch(self, x, y):
        for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            self.page.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.page.send("Input.dispatchMouseEvent",
                           {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def set_hidden(self, hidden):
        state = "hidden" if hidden else "visible"
        self.evaluate("Object.defineProperty(document,'hidden',{configurable:true,get:function(){return %s;}});"
                      "Object.defineProperty(document,'visibilityState',{configurable:true,get:function(){return '%s';}});"
                      "document.dispatchEvent(new Event('visibilitychange'));" % ("true" if hidden else "false", state))

    def clear_storage(self):
        """A first start: the page's origin without IndexedDB (left with no page open)."""
        self.page.navigate("about:blank")
        origin = self.base.split("/index.html")[0]
        self.page.send("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "indexeddb"})

    def close(self):
        self.browser.close()


# ---- the desktop build, for the same scenes --------------------------------------------------------

def desktop_run(args, scratch, name, extra, input_lines=()):
    folder = os.path.join(scratch, name)
    os.makedirs(folder, exist_ok=True)
    cmd = [args.orvane, "--headless", "--data-dir", os.path.join(folder, "data"), *extra]
    if input_lines:
        script = os.path.join(folder, "input.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(input_lines) + "\n")
        cmd += ["--input", script]
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    result = subprocess.run(cmd, cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    check(result.returncode == 0, f"the desktop run {name} failed: {result.stdout.strip()[-300:]}")
    return folder


# ---- cases ------------------------------------------------------------------------------------------

def case_start_and_play(s, args, scratch):
    """The start-up scene appears; both scenes look as the headless golden pictures."""
    s.open("seed=7&fixed-dt&window=720x1280&seconds=6&screenshot=0.3:/shots/start.png&screenshot=5:/shots/play.png")
    check(s.evaluate("window.orvane.firstFrameMs") is not None, "no first frame was reported")
    s.wait_ended()
    notes = []
    for name in ("start", "play"):
        picture = s.picture(f"/shots/{name}.png")
        if args.keep:
            picture.save(os.path.join(args.keep, f"browser-{name}.png"))
        golden = Image.open(os.path.join(args.golden, f"{name}.png")).convert("RGB")
        mean, far = like_golden(picture, golden, name)
        notes.append(f"{name} mean {mean:.2f}")
    return ", ".join(notes)


def case_tap_and_audio(s, args, scratch):
    """A touch tap and a mouse click reach the scene as scripted input does on the desktop; audio
    starts with the first gesture."""
    a, b = (200, 400), (520, 900)
    shots = "screenshot=2.5:/shots/tap-a.png&screenshot=4.5:/shots/tap-b.png"
    s.open(f"scene=engine-demo&seed=7&fixed-dt&window=720x1280&seconds=5&{shots}")
    before = s.wait_game_time(0.9)
    check(not before["audio"], "audio runs before any gesture")
    s.tap_touch(*a)
    s.wait_game_time(3.0)
    check(s.status()["audio"], "audio does not run after the first tap")
    s.click(*b)
    s.wait_ended()
    got = {k: s.picture(f"/shots/tap-{k}.png") for k in ("a", "b")}
    shot_args = ["--scene", "engine-demo", "--seed", "7", "--seconds", "5", "--screenshot", "2.5:a.png",
                 "--screenshot", "4.5:b.png"]
    tapped = desktop_run(args, scratch, "tapped", shot_args, [f"1 tap {a[0]} {a[1]}", f"3 tap {b[0]} {b[1]}"])
    untapped = desktop_run(args, scratch, "untapped", shot_args)
    notes = []
    for k, point in (("a", a), ("b", b)):
        ref = Image.open(os.path.join(tapped, f"{k}.png")).convert("RGB")
        plain = Image.open(os.path.join(untapped, f"{k}.png")).convert("RGB")
        if args.keep:
            got[k].save(os.path.join(args.keep, f"browser-tap-{k}.png"))
        # The caption names the point the scene received, so it shows both that the tap arrived and
        # where. (The rest of the picture is not compared: the scene's confetti depends on the frame
        # a tap lands in, which a real tap cannot choose.)
        box = (180, HEIGHT - 220, WIDTH - 180, HEIGHT - 145)
        same, _ = difference(got[k], ref, box)
        other, _ = difference(got[k], plain, box)
        check(same < 3.0 and other > 2 * same + 3.0,
              f"tap {k} at {point}: the caption differs by {same:.1f} from the tapped run, {other:.1f} from the untapped")
        notes.append(f"caption {k}: {same:.2f} to tapped, {other:.1f} to untapped")
    return "; ".join(notes)


def music_chunks(s):
    """Chunks scheduled so far for each music stream of the page."""
    return s.evaluate("(function(a){return a ? Object.keys(a.streams).map(function(k){return a.streams[k].scheduled;})"
                      " : null;})(Module.e2dAudio)")


def case_game_music_and_background(s, args, scratch):
    """The game asks its servers over HTTP; its music waits for the first tap and plays after it;
    hiding the page sends the game to the background (nothing is drawn, nothing sounds), showing it
    brings both back."""
    s.servers.requests.clear()
    s.open("seed=7")
    s.wait_game_time(2.5)
    # The game's requests reach its servers through the browser's fetch().
    asked = sorted(set(r.rsplit("/", 1)[-1] for r in s.servers.requests))
    check("advertisA.json" in asked, f"the ad order was not asked for over HTTP (asked: {asked})")
    waiting = music_chunks(s)
    check(waiting and all(n == 0 for n in waiting), f"the music should wait for a gesture: {waiting}")
    s.tap_touch(10, 10)
    s.page.wait_for("Module.ccall('orvane_status', 'string').indexOf('\"audio\":true') >= 0", 10)
    s.page.wait_for("(function(a){return Object.keys(a.streams).some(function(k){return a.streams[k].scheduled > 0;});})"
                    "(Module.e2dAudio)", 10)
    s.set_hidden(True)
    first = s.status()
    check(not first["animating"] and not first["visible"], f"hidden, yet the game still animates: {first}")
    s.page.wait_for("Module.e2dAudio.context.state === 'suspended'", 10)
    time.sleep(0.5)
    second = s.status()
    check(second["drawn"] == first["drawn"], "frames were drawn while the page was hidden")
    s.set_hidden(False)
    time.sleep(0.5)
    third = s.status()
    check(third["animating"] and third["drawn"] > second["drawn"], f"the game did not come back: {third}")
    s.page.wait_for("Module.e2dAudio.context.state === 'running'", 10)
    return f"asked {asked}; music chunks {music_chunks(s)}; drawn {first['drawn']} -> {second['drawn']} hidden -> {third['drawn']} shown"


def case_test_ad_network(s, args, scratch):
    """The ad queues load in the browser's idle time, and a rewarded video of the test network shows
    over the game and reports its close: the ad mediation's status scene, a tap on its first scene, a
    tap on the video's close button."""
    s.lines.clear()
    s.open("scene=ads")
    # The queue loads step by step on its ticker; the test network fills a load after two seconds.
    s.wait_line("test network: ready for", 30)
    s.wait_game_time(4.0)
    s.tap_touch(200, 142)
    s.wait_game_time(s.status()["gameTime"] + 1.0)
    s.click(648, 72)  # the video's close button
    closed = s.wait_line("test network: the video closed", 30)
    check("without reward" in closed, f"an early close earned the reward: {closed}")
    return closed


def decode_save(args, scratch, data, name):
    path = os.path.join(scratch, name)
    with open(path, "wb") as f:
        f.write(data)
    result = subprocess.run([args.tool, "save", "decode", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True)
    check(result.returncode == 0, f"orvane-tool cannot decode {name}: {result.stdout.strip()[-200:]}")
    text = result.stdout[result.stdout.index("{"):]
    return json.loads(text)


def case_save_survives_reload(s, args, scratch):
    """A save written before a reload is read after it: the first launch day stays that of the first run."""
    t1 = 1_900_000_000
    t2 = t1 + 10 * DAY
    save = "/data/Data/UserData/UserProperty.sav"
    s.clear_storage()
    # Small: the pictures do not matter here, and software drawing is what such a run waits for.
    s.open(f"seed=7&fixed-dt&seconds=5&window=180x320&now={t1}")
    s.wait_ended()
    s.wait_saved()
    first = decode_save(args, scratch, s.read_file(save), "first.sav")
    device = s.read_file("/data/device.id")
    check(first.get("first_launch_day") == t1 // DAY, f"first run: first_launch_day {first.get('first_launch_day')}")
    s.open(f"seed=8&fixed-dt&seconds=5&window=180x320&now={t2}")
    s.wait_ended()
    s.wait_saved()
    second = decode_save(args, scratch, s.read_file(save), "second.sav")
    check(second.get("last_launch_day") == t2 // DAY, f"second run: last_launch_day {second.get('last_launch_day')}")
    check(second.get("first_launch_day") == t1 // DAY,
          f"after the reload first_launch_day is {second.get('first_launch_day')}, not {t1 // DAY}: the save was lost")
    check(s.read_file("/data/device.id") == device, "the device code changed across the reload")
    return f"first_launch_day {second['first_launch_day']} kept, last_launch_day {second['last_launch_day']}"


def case_link_cannot_touch_saves(s, args, scratch):
    """A link is a command line anyone can write: one that would put a screenshot over a save is refused."""
    s.open("seconds=2&screenshot=0.5:/data/Data/UserData/UserProperty.sav", started=False)
    s.page.wait_for("window.orvane && window.orvane.phase === 'failed'", 60)
    message = s.evaluate("window.orvane.message")
    check("/shots/" in message, f"the page says: {message}")
    check(s.evaluate("window.orvane.exitStatus") == 2, "the refusal is no command-line error")
    # The one error line this case asks for.
    s.errors = [e for e in s.errors if "screenshots go into" not in e]
    return message


CASES = [case_start_and_play, case_link_cannot_touch_saves, case_tap_and_audio, case_game_music_and_background,
         case_test_ad_network, case_save_survives_reload]


def start_server(site, scratch):
    port_file = os.path.join(scratch, "port")
    server = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "web",
                                                            "serve.py"), site, "--port", "0", "--quiet",
                               "--port-file", port_file], stdout=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(port_file) and open(port_file).read().strip():
            return server, int(open(port_file).read())
        if server.poll() is not None:
            break
        time.sleep(0.05)
    server.kill()
    sys.exit("browser test: the page server did not start")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--orvane", required=True)
    ap.add_argument("--tool", required=True)
    ap.add_argument("--golden", required=True)
    ap.add_argument("--keep", help="keep the browser's pictures here")
    ap.add_argument("--only", help="run only the case of this name")
    args = ap.parse_args()
    for name in ("site", "orvane", "tool", "golden"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    # The last make test found no web toolchain: whatever an earlier build left is not this one.
    skipped = os.path.join(os.path.dirname(os.path.abspath(args.site)), "web-skipped")
    if os.path.isfile(skipped):
        print(f"browser test skipped: {open(skipped).read().strip()}")
        return SKIP
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        print(f"browser test: {args.site} has not been built (make web builds it)")
        return 1
    args.chromium = find_chromium()
    if not args.chromium:
        print("browser test: no chromium on the PATH (make web installs it)")
        return 1
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="orvane-browser-test-")
    server, port = start_server(args.site, scratch)
    servers = GameServers()
    passed = failed = 0
    try:
        session = Session(args, port, servers)
        try:
            for case in CASES:
                name = case.__name__[len("case_"):]
                if args.only and args.only != name:
                    continue
                started = time.monotonic()
                try:
                    note = case(session, args, scratch)
                    print(f"PASS {name} ({time.monotonic() - started:.1f} s): {note}", flush=True)
                    passed += 1
                except (Failure, CdpError) as e:
                    print(f"FAIL {name}: {e}", flush=True)
                    failed += 1
                except Exception:
                    print(f"FAIL {name}: {traceback.format_exc()}", flush=True)
                    failed += 1
            if session.errors:
                print("FAIL console: the page logged errors:\n  " + "\n  ".join(session.errors[:20]), flush=True)
                failed += 1
            else:
                print("PASS console: no error logged", flush=True)
                passed += 1
        finally:
            session.close()
    finally:
        servers.close()
        server.kill()
        server.wait()
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
