#!/usr/bin/env bash
# Runs every benchmark program of the release build.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
for b in "$here"/build/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
