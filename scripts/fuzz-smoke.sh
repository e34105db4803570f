#!/usr/bin/env bash
# Builds the libFuzzer targets (clang preset) and runs each briefly on its seed corpus.
# --long runs each target for longer; the short run is part of make test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
seconds=20
[ "${1:-}" = "--long" ] && seconds=300
if [ -z "$(ls tests/fuzz/*.cpp 2>/dev/null)" ]; then
  exit 0
fi
cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_all >/dev/null
for f in build-fuzz/bin/fuzz_*; do
  name=$(basename "$f")
  corpus="tests/fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  if ! "$f" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 "$work" >"$work.log" 2>&1; then
    echo "fuzz: $name found a problem:"; tail -n 40 "$work.log"; exit 1
  fi
  echo "fuzz: $name ran ${seconds}s: $(grep -o 'DONE.*' "$work.log" | tail -n 1 || true)"
  rm -rf "$work" "$work.log"
done
