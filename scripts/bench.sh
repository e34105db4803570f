#!/usr/bin/env bash
# Runs every benchmark program of the release build (build/bin/bench_*), one after another.
#
#   scripts/bench.sh [--only NAME] [google-benchmark flags...]
#
# Flags after the options go to every program, e.g. --benchmark_repetitions=5. BENCH_WRAP puts a
# command in front of each program (BENCH_WRAP="valgrind --tool=callgrind ..." for instruction
# counts, which a busy machine does not disturb; docs/benchmarks.md has the exact lines). Without a display a
# private Xvfb is started for the programs that need one (the SFML comparison) and stopped at the end.
# Our engine itself draws through EGL without any display.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
only=""
if [ "${1:-}" = "--only" ]; then
  only=$2
  shift 2
fi

xvfb_pid=""
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap stop_xvfb EXIT

if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null 2>&1; then
  # -displayfd picks a free display number and writes it once the server is ready.
  fifo=$(mktemp -u /tmp/orvane-bench-xvfb.XXXXXX)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 800x1400x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  if read -r -t 20 number <"$fifo"; then
    export DISPLAY=":$number"
  else
    echo "bench: Xvfb did not start; the SFML comparison will be skipped" >&2
  fi
  rm -f "$fifo"
fi

found=0
for b in "$here"/build/bin/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  if [ -n "$only" ] && [ "$name" != "$only" ] && [ "$name" != "bench_$only" ]; then continue; fi
  found=1
  echo "== $name"
  # shellcheck disable=SC2086 # BENCH_WRAP is a command line, split on purpose
  ${BENCH_WRAP:-} "$b" "$@"
done
if [ "$found" = 0 ]; then
  echo "bench: no benchmark programs${only:+ named $only} in $here/build/bin (run make build)" >&2
  exit 1
fi
