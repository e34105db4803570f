#!/usr/bin/env bash
# The long run of the game loop: the built-in player flies N flights headless (frames run and draw, no
# pixel is filled), from a fresh data folder. It fails on a crash, on any error line in the log, or
# when the resident memory after the first hundred flights grows by more than a tenth; the samples
# (every fifty flights) are printed. With --kill, a second run is killed (SIGKILL) at a random moment
# and every save it left must decode, and the game must start on them again.
#   scripts/soak.sh [--flights N] [--build DIR] [--kill] [--seed N]
# Defaults: 1000 flights, the build folder "build", seed 1. The logs stay in DIR/soak/.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

flights=1000
build=build
kill=0
seed=1
while [ $# -gt 0 ]; do
  case "$1" in
    --flights) flights=$2; shift ;;
    --build) build=$2; shift ;;
    --seed) seed=$2; shift ;;
    --kill) kill=1 ;;
    *) echo "usage: scripts/soak.sh [--flights N] [--build DIR] [--kill] [--seed N]" >&2; exit 2 ;;
  esac
  shift
done
game="$build/bin/orvane"
tool="$build/bin/orvane-tool"
[ -x "$game" ] || { echo "soak: $game is not built" >&2; exit 2; }
out="$build/soak"
rm -rf "$out"
mkdir -p "$out"

# Game time is generous: a flight with its landing takes about forty seconds of play.
seconds=$((flights * 90 + 600))
start=$(date +%s)
"$game" --headless --no-fill --autoplay --autoplay-flights "$flights" --seed "$seed" --now 1700000000 \
  --data-dir "$out/data" --seconds "$seconds" >"$out/run.log" 2>&1
rc=$?
elapsed=$(($(date +%s) - start))
status=0
if [ "$rc" != 0 ]; then
  echo "soak: the run ended with status $rc (see $out/run.log)"
  status=1
fi
if grep -q "^\[error\]" "$out/run.log"; then
  echo "soak: error lines in the log:"
  grep "^\[error\]" "$out/run.log" | head -n 5
  status=1
fi
echo "soak: $flights flights asked, $elapsed s of wall time; the player's tally every fifty flights:"
grep "autoplay: .*resident" "$out/run.log" | sed 's/^\[info\] /  /'
tail_line=$(grep "autoplay: " "$out/run.log" | tail -n 1)
echo "  at the end: ${tail_line#\[info\] }"
# Memory after the first hundred flights against the last sample.
samples=$(grep -o "resident [0-9.]* MiB" "$out/run.log" | awk '{print $2}')
first=$(echo "$samples" | sed -n 2p)
last=$(echo "$samples" | tail -n 1)
if [ -n "$first" ] && [ -n "$last" ]; then
  if awk -v a="$first" -v b="$last" 'BEGIN { exit !(b > a * 1.10) }'; then
    echo "soak: resident memory grew from $first MiB (100 flights) to $last MiB"
    status=1
  else
    echo "soak: resident memory $first MiB at 100 flights, $last MiB at the end"
  fi
fi

if [ "$kill" = 1 ]; then
  data="$out/killed"
  "$game" --headless --no-fill --autoplay --seed "$((seed + 1))" --now 1700000000 --data-dir "$data" \
    --seconds 100000 >"$out/killed.log" 2>&1 &
  pid=$!
  wait_for=$((20 + RANDOM % 100))
  sleep "$wait_for"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  bad=0
  for save in "$data"/Data/UserData/*.sav; do
    [ -e "$save" ] || continue
    if ! "$tool" --data-dir "$data" save decode "$save" >/dev/null 2>&1; then
      echo "soak: $save does not decode after the kill"
      bad=1
    fi
  done
  # The game starts again on what was left and plays on.
  if ! "$game" --headless --no-fill --autoplay --seed "$seed" --now 1700000000 --data-dir "$data" \
    --seconds 60 >"$out/restart.log" 2>&1 || grep -q "^\[error\]" "$out/restart.log"; then
    echo "soak: the game did not start cleanly on the saves left by the kill (see $out/restart.log)"
    bad=1
  fi
  saves=$(ls "$data"/Data/UserData/*.sav 2>/dev/null | wc -l)
  if [ "$bad" = 0 ]; then
    echo "soak: killed after $wait_for s; all $saves saves decode and the game plays on"
  else
    status=1
  fi
fi
[ "$status" = 0 ] && echo "soak: passed"
exit "$status"
