#!/usr/bin/env bash
# The long run of the game loop: the built-in player flies N flights headless (frames run and draw, no
# pixel is filled), from a fresh data folder. It fails on a crash, on any warning or error line in the
# log, or when the resident memory after the first hundred flights grows by more than a tenth; the
# samples (every fifty flights) are printed. With --kill, the player plays on another fresh folder and
# is killed (SIGKILL) at a random moment, KILLS times over on the same folder: after each kill every
# save must decode, and at the end the game must start on them again, cleanly, with the progress kept.
#   scripts/soak.sh [--flights N] [--build DIR] [--kill] [--kills K] [--seed N]
# Defaults: 1000 flights, the build folder "build", 5 kills, seed 1. The logs stay in DIR/soak/.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

flights=1000
build=build
kill=0
kills=5
seed=1
while [ $# -gt 0 ]; do
  case "$1" in
    --flights) flights=$2; shift ;;
    --build) build=$2; shift ;;
    --seed) seed=$2; shift ;;
    --kill) kill=1 ;;
    --kills) kills=$2; kill=1; shift ;;
    *) echo "usage: scripts/soak.sh [--flights N] [--build DIR] [--kill] [--kills K] [--seed N]" >&2; exit 2 ;;
  esac
  shift
done
game="$build/bin/orvane"
tool="$build/bin/orvane-tool"
[ -x "$game" ] || { echo "soak: $game is not built" >&2; exit 2; }
out="$build/soak"
# No pixel is filled, so the software rasteriser's worker threads only wait on each other: without them
# the run is several times quicker and plays the same frames.
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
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
# Normal play logs no warning and no error (the sanitizers' reports count too).
problems() { grep -E "^\[(warning|error)\]|ERROR: |runtime error: " "$1"; }
if problems "$out/run.log" >/dev/null; then
  echo "soak: warning or error lines in the log:"
  problems "$out/run.log" | sort | uniq -c | sort -rn | head -n 10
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
  bad=0
  moments=""
  for round in $(seq 1 "$kills"); do
    "$game" --headless --no-fill --autoplay --seed "$((seed + round))" --now 1700000000 --data-dir "$data" \
      --seconds 100000 >"$out/killed-$round.log" 2>&1 &
    pid=$!
    # A random moment, in tenths of a second: anywhere from the start-up to a few flights in.
    wait_for=$(awk -v r="$RANDOM" 'BEGIN { printf "%.1f", 1 + (r % 300) / 10 }')
    sleep "$wait_for"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    moments="$moments $wait_for"
    for save in "$data"/Data/UserData/*.sav; do
      [ -e "$save" ] || continue
      if ! "$tool" --data-dir "$data" save decode "$save" >/dev/null 2>&1; then
        echo "soak: $save does not decode after kill $round (at $wait_for s)"
        bad=1
      fi
    done
  done
  # The game starts again on what was left, keeps the progress and plays on.
  guide_before=$("$tool" --data-dir "$data" save decode "$data/Data/UserData/UserProperty.sav" 2>/dev/null |
    grep -o '"guide": *[0-9]*' | grep -o '[0-9]*$')
  if ! "$game" --headless --no-fill --autoplay --seed "$seed" --now 1700000000 --data-dir "$data" \
    --seconds 60 >"$out/restart.log" 2>&1 || problems "$out/restart.log" >/dev/null; then
    echo "soak: the game did not start cleanly on the saves left by the kills (see $out/restart.log)"
    bad=1
  fi
  guide_after=$("$tool" --data-dir "$data" save decode "$data/Data/UserData/UserProperty.sav" 2>/dev/null |
    grep -o '"guide": *[0-9]*' | grep -o '[0-9]*$')
  if [ -n "$guide_before" ] && [ "$guide_before" -ge 8 ] && [ "${guide_after:-0}" -lt 8 ]; then
    echo "soak: the tutorial started again after the kills (step $guide_before, then ${guide_after:-none})"
    bad=1
  fi
  saves=$(ls "$data"/Data/UserData/*.sav 2>/dev/null | wc -l)
  if [ "$bad" = 0 ]; then
    echo "soak: killed $kills times (at$moments s); all $saves saves decode each time and the game plays on"
  else
    status=1
  fi
fi
[ "$status" = 0 ] && echo "soak: passed"
exit "$status"
