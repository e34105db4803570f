#!/usr/bin/env python3
"""The browser build's speed figures (make bench-web), in one run:

  1. what a player downloads: each file of BUILD/web, as it is and gzip-compressed (level 9);
  2. the time from opening the page to the first frame drawn, in headless Chromium on this machine
     (software GL), a fresh browser profile each time, so every load downloads and compiles anew;
  3. the 10,000-sprite scene (--scene bench-sprites) at 720 x 1280: the desktop build headless and the
     browser build, one after the other, each for the same number of frames, with the frame code's
     time a frame (update and drawing as submitted) and the time from frame to frame.

    scripts/web/bench.py [--build BUILD] [--loads N] [--frames N]
"""
import argparse
import gzip
import json
import os
import re
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "web"))
from cdp import Browser, find_chromium  # noqa: E402

STATS = re.compile(r"(\d+) frames: ([\d.]+) ms a frame in the frame code \(p95 ([\d.]+), slowest ([\d.]+)\), "
                   r"([\d.]+) ms from frame to frame")


def sizes(site):
    rows, raw_total, gz_total = [], 0, 0
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, compresslevel=9))
        rows.append((name, len(data), packed))
        raw_total += len(data)
        gz_total += packed
    return rows, raw_total, gz_total


def serve(site, scratch):
    port_file = os.path.join(scratch, "port")
    server = subprocess.Popen([sys.executable, os.path.join(here, "serve.py"), site, "--port", "0", "--quiet",
                               "--port-file", port_file], stdout=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(port_file) and open(port_file).read().strip():
            return server, int(open(port_file).read())
        time.sleep(0.05)
    server.kill()
    sys.exit("bench: the page server did not start")


def open_page(browser_path, url, lines):
    browser = Browser(browser_path, 720, 1280)

    def listen(e):
        if e.get("method") == "Runtime.consoleAPICalled":
            lines.append(" ".join(str(a.get("value", "")) for a in e["params"].get("args", [])))

    browser.on_event(listen)
    page = browser.page()
    for domain in ("Runtime", "Page"):
        page.send(f"{domain}.enable")
    page.send("Emulation.setDeviceMetricsOverride", {"width": 720, "height": 1280, "deviceScaleFactor": 1,
                                                     "mobile": False})
    page.send("Page.navigate", {"url": url})
    return browser, page


def first_frame(browser_path, base, loads):
    times = []
    for _ in range(loads):
        browser, page = open_page(browser_path, base, [])
        try:
            page.wait_for("window.orvane && window.orvane.firstFrameMs !== null && window.orvane.firstFrameMs", 120)
            times.append(page.evaluate("window.orvane.firstFrameMs"))
        finally:
            browser.close()
    return times


def browser_sprites(browser_path, base, frames):
    lines = []
    browser, page = open_page(browser_path, f"{base}?scene=bench-sprites&window=720x1280&frames={frames}&frame-stats",
                              lines)
    try:
        page.wait_for("window.orvane && (window.orvane.phase === 'ended' || window.orvane.phase === 'failed')", 600)
    finally:
        browser.close()
    for line in lines:
        m = STATS.search(line)
        if m:
            return m
    sys.exit("bench: the browser printed no frame statistics:\n" + "\n".join(lines[-10:]))


def desktop_sprites(orvane, frames, scratch):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    out = subprocess.run([orvane, "--headless", "--scene", "bench-sprites", "--window", "720x1280", "--frames",
                          str(frames), "--frame-stats", "--data-dir", os.path.join(scratch, "data")],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
    m = STATS.search(out.stdout)
    if out.returncode != 0 or not m:
        sys.exit("bench: the desktop run failed:\n" + out.stdout[-500:])
    return m


def desktop_engine_only(build):
    """bench_render_sprites' engine-only frame of the same picture: update and submission, no draw."""
    program = os.path.join(build, "bin", "bench_render_sprites")
    if not os.access(program, os.X_OK):
        return None
    out = subprocess.run([program, "--benchmark_filter=BM_10kSpritePicture/batched:1/dry_run:1$",
                          "--benchmark_format=json", "--benchmark_min_time=2"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
    try:
        run = json.loads(out.stdout)["benchmarks"][0]
    except (ValueError, KeyError, IndexError):
        return None
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run.get("time_unit", "ns")]
    return run["real_time"] * scale, run["cpu_time"] * scale


def main():
    ap = argparse.ArgumentParser(description="the browser build's speed figures")
    ap.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    ap.add_argument("--loads", type=int, default=3)
    ap.add_argument("--frames", type=int, default=600)
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    site = os.path.join(build, "web")
    orvane = os.path.join(build, "bin", "orvane")
    chromium = find_chromium()
    if not os.path.isfile(os.path.join(site, "index.html")) or not chromium or not os.access(orvane, os.X_OK):
        sys.exit("bench: needs the browser build, chromium and the desktop build (make web, make build)")
    load = os.getloadavg()
    print(f"machine: {os.cpu_count()} cores, load average {load[0]:.1f} / {load[1]:.1f} / {load[2]:.1f}")

    rows, raw_total, gz_total = sizes(site)
    print("\n| file | bytes | gzip -9 |\n|---|---|---|")
    for name, raw, packed in rows:
        print(f"| {name} | {raw:,} | {packed:,} |")
    print(f"| all | {raw_total:,} ({raw_total / 1e6:.1f} MB) | {gz_total:,} ({gz_total / 1e6:.1f} MB) |")

    scratch = tempfile.mkdtemp(prefix="orvane-web-bench-")
    server, port = serve(site, scratch)
    try:
        base = f"http://127.0.0.1:{port}/index.html"
        times = first_frame(chromium, base, a.loads)
        print(f"\ntime to the first frame, {a.loads} fresh loads: " + ", ".join(f"{t:.0f} ms" for t in times) +
              f" (median {sorted(times)[len(times) // 2]:.0f} ms)")
        desktop = desktop_sprites(orvane, a.frames, scratch)
        web = browser_sprites(chromium, base, a.frames)
        engine_only = desktop_engine_only(build)
    finally:
        server.kill()
        server.wait()
    print(f"\n10,000 sprites at 720 x 1280, {a.frames} frames (the first two left out)\n")
    print("| build | frame code, mean ms | p95 | slowest | frame to frame, ms |\n|---|---|---|---|---|")
    for label, m in (("desktop, headless (Mesa llvmpipe)", desktop), ("browser, headless Chromium (SwiftShader)", web)):
        print(f"| {label} | {m.group(2)} | {m.group(3)} | {m.group(4)} | {m.group(5)} |")
    if engine_only:
        print(f"| desktop, engine only (bench_render_sprites, no draw) | {engine_only[0]:.2f} (CPU {engine_only[1]:.2f}) "
              "| | | |")
    print("\nThe browser's frame code only queues its WebGL calls (the GPU process draws them later), so it"
          " compares with the desktop's engine-only frame; the desktop's frame code waits for llvmpipe's"
          " drawing. Frame to frame includes each side's software drawing and, in the browser, its pacing.")


if __name__ == "__main__":
    main()
