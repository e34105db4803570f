#!/usr/bin/env python3
"""Packages the resource root for the browser build and writes the page's manifest.

The resources become one file (orvane.data) with its loader (orvane.data.js), which puts them at
/resources in the program's file system. The manifest (orvane-files.json) gives the page the sizes of
what it downloads, for its progress bar, and a version that changes with the content, so that a
browser never mixes an old program with new resources."""
import argparse
import hashlib
import json
import os
import subprocess
import sys


def digest(path, h):
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--resources", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--packager", required=True)
    a = ap.parse_args()
    if not os.path.isdir(a.resources):
        sys.exit(f"package: no resource folder {a.resources} (the desktop build's resources target makes it)")
    os.makedirs(a.out, exist_ok=True)
    data = os.path.join(a.out, "orvane.data")
    loader = os.path.join(a.out, "orvane.data.js")
    cmd = [sys.executable, a.packager, data, "--preload", f"{os.path.abspath(a.resources)}@/resources",
           f"--js-output={loader}", "--no-force"]
    # The packager names the resource folder in messages only; its output goes to the files given.
    result = subprocess.run(cmd, cwd=a.out, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        sys.exit(f"package: file_packager failed ({result.returncode})")
    files = {}
    version = hashlib.sha256()
    for name in ("orvane.wasm", "orvane.js", "orvane.data", "orvane.data.js"):
        path = os.path.join(a.out, name)
        if not os.path.isfile(path):
            sys.exit(f"package: {path} is missing")
        files[name] = os.path.getsize(path)
        digest(path, version)
    manifest = {"files": files, "version": version.hexdigest()[:16]}
    with open(os.path.join(a.out, "orvane-files.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1)
        f.write("\n")
    total = sum(files.values())
    print(f"package: {a.out}: {total / 1e6:.1f} MB ({', '.join(f'{k} {v / 1e6:.1f} MB' for k, v in files.items())})")


if __name__ == "__main__":
    main()
