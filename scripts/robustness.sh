#!/usr/bin/env bash
# The robustness hunt: the game (best the asan build) played headless the way a player and the OS
# treat it, each run checked. Runs end at a spread of moments (the tutorial, several flights, a
# progressed player with pages due), go to the background and come back at awkward moments, get taps
# all over the screen (double taps too) and the back key everywhere, open every development scene and
# every page, and are killed (SIGKILL) at random moments. A run passes when it ends with status 0,
# its log holds no sanitizer report, no warning or error line and no "orvane:" error, every save it
# left decodes, and the next start on that data folder is clean as well.
#   scripts/robustness.sh [--build DIR] [--resources DIR] [--jobs N] [--seed N] [--quick]
#                         [--spread N] [--only PHASE[,PHASE...]] [--keep]
# Phases: ends background taps keys scenes video kill (all by default). --spread N puts the moments N times
# as far apart (and runs an Nth of the random scripts and kills); --quick is --spread 10. Defaults:
# --build build-asan, --resources build/resources (the asan tree may not package every resource),
# 4 jobs, seed 1. Logs of the failed runs stay in BUILD/robustness/ (all with --keep).
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

build=build-asan
resources=build/resources
jobs=4
seed=1
spread=1
keep=0
only="ends,background,taps,keys,scenes,video,kill"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift ;;
    --resources) resources=$2; shift ;;
    --jobs) jobs=$2; shift ;;
    --seed) seed=$2; shift ;;
    --quick) spread=10 ;;
    --spread) spread=$2; shift ;;
    --keep) keep=1 ;;
    --only) only=$2; shift ;;
    *)
      echo "usage: scripts/robustness.sh [--build DIR] [--resources DIR] [--jobs N] [--seed N] [--quick]" \
        "[--spread N] [--only PHASE,...] [--keep]" >&2
      exit 2 ;;
  esac
  shift
done
game="$here/$build/bin/orvane"
tool="$here/$build/bin/orvane-tool"
[ -x "$game" ] || { echo "robustness: $game is not built" >&2; exit 2; }
[ -x "$tool" ] || tool="$here/build/bin/orvane-tool"
[ -d "$resources" ] || { echo "robustness: no resources at $resources (make build first)" >&2; exit 2; }
resources=$(cd "$resources" && pwd)
out="$here/$build/robustness"
rm -rf "$out"
mkdir -p "$out/inputs" "$out/runs"
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
# A wall clock of the player's first day; later runs come back a day on, with offline income and the
# daily pages due.
now=1700000000
later=$((now + 86400 + 3600))
phase() { case ",$only," in *",$1,"*) return 0 ;; *) return 1 ;; esac; }
# Moments from FROM to TO seconds, STEP apart (times the spread).
moments() { awk -v a="$1" -v b="$2" -v s="$3" -v k="$spread" \
  'BEGIN { s *= k; for (t = a; t <= b + 1e-9; t += s) printf "%.1f\n", t }'; }
# COUNT divided by the spread, at least one.
share() { awk -v n="$1" -v k="$spread" 'BEGIN { n = int(n / k); print n < 1 ? 1 : n }'; }

export game tool resources out keep later
# Lines of a log that no normal run prints: sanitizer reports, warnings, errors, the runner's errors.
# (LeakSanitizer's "fatal error" is its own helper failing, not a finding: see run below.)
problems() {
  grep -E "^\[(warning|error)\]|ERROR: (Address|Leak)Sanitizer|runtime error: |^orvane: |SUMMARY: " "$1" |
    grep -v "^orvane: .* frames: " | head -n 20
}
export -f problems
# Every save of a data folder decodes.
check_saves() {
  local data=$1 bad=""
  for save in "$data"/Data/UserData/*.sav; do
    [ -e "$save" ] || continue
    "$tool" --data-dir "$data" save decode "$save" >/dev/null 2>"$save.decode.err" || bad="$bad $(basename "$save")"
  done
  echo "$bad"
}
export -f check_saves
# place_data DIR TEMPLATE: DIR/data made afresh, a copy of TEMPLATE ("-" leaves it to the game).
place_data() {
  rm -rf "$1/data"
  if [ "$2" != "-" ]; then cp -a "$2" "$1/data"; fi
}
export -f place_data
# judge_run DIR: what is wrong with the run in DIR (its log, then its saves), or nothing.
judge_run() {
  local dir=$1 why="" bad
  [ -z "$(problems "$dir/run.log")" ] || why="log: $(problems "$dir/run.log" | head -n 3 | tr '\n' ' ');"
  bad=$(check_saves "$dir/data")
  [ -z "$bad" ] || why="$why saves that do not decode:$bad;"
  echo "$why"
}
export -f judge_run
# judge_restart DIR ARGS...: a second start on DIR/data with ARGS; what is wrong with it, or nothing.
judge_restart() {
  local dir=$1 why=""
  shift
  timeout --foreground -s KILL 300 "$game" --headless --no-fill --resources "$resources" --data-dir "$dir/data" \
    --now "$later" "$@" >"$dir/restart.log" 2>&1
  local rc=$?
  [ "$rc" = 0 ] || why="restart status $rc;"
  [ -z "$(problems "$dir/restart.log")" ] || why="$why restart log: $(problems "$dir/restart.log" | head -n 3 | tr '\n' ' ');"
  echo "$why"
}
export -f judge_restart
# run NAME TEMPLATE WALL ARGS...: one run of the game on a copy of the data folder TEMPLATE ("-" for
# a fresh one), at most WALL seconds of wall time, then the saves and a second, short start.
run() {
  local name=$1 template=$2 wall=$3
  shift 3
  local dir="$out/runs/$name"
  mkdir -p "$dir"
  place_data "$dir" "$template"
  timeout --foreground -s KILL "$wall" "$game" --headless --no-fill --resources "$resources" --data-dir "$dir/data" "$@" \
    >"$dir/run.log" 2>&1
  local rc=$? why="" note=""
  # LeakSanitizer's own helper thread now and then dies at the exit check on a busy machine (the game's
  # only thread left by then is the main one): such a run is played again, up to twice, and said so.
  local tries=1
  while [ "$rc" != 0 ] && [ "$tries" -lt 3 ] && grep -q "LeakSanitizer has encountered a fatal error" "$dir/run.log" &&
    [ -z "$(problems "$dir/run.log")" ]; do
    tries=$((tries + 1))
    mv "$dir/run.log" "$dir/run-lsan-fatal.log"
    place_data "$dir" "$template"
    timeout --foreground -s KILL "$wall" "$game" --headless --no-fill --resources "$resources" --data-dir "$dir/data" "$@" \
      >"$dir/run.log" 2>&1
    rc=$?
    note=" (played $tries times: LeakSanitizer's exit check itself failed before)"
  done
  [ "$rc" = 0 ] || why="status $rc;"
  why="$why$(judge_run "$dir")"
  [ -n "$why" ] || why=$(judge_restart "$dir" --seconds 3)
  if [ -n "$why" ]; then
    echo "FAIL $name: $why args: $*"
    return 1
  fi
  [ "$keep" = 1 ] || rm -rf "$dir"
  echo "ok $name$note"
}
export -f run
# kill_run NAME TEMPLATE AFTER ARGS...: the game killed AFTER seconds of wall time into the run; the
# saves must decode and the next start must be clean.
kill_run() {
  local name=$1 template=$2 after=$3
  shift 3
  local dir="$out/runs/$name"
  mkdir -p "$dir"
  place_data "$dir" "$template"
  "$game" --headless --no-fill --resources "$resources" --data-dir "$dir/data" "$@" >"$dir/run.log" 2>&1 &
  local pid=$!
  sleep "$after"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  local why
  why="$(judge_run "$dir")$(judge_restart "$dir" --autoplay --seconds 20)"
  if [ -n "$why" ]; then
    echo "FAIL $name (killed at $after s): $why args: $*"
    return 1
  fi
  [ "$keep" = 1 ] || rm -rf "$dir"
  echo "ok $name (killed at $after s)"
}
export -f kill_run

jobsfile="$out/jobs.txt"
: >"$jobsfile"
add() { printf '%q ' "$@" >>"$jobsfile"; echo >>"$jobsfile"; }

# The progressed player: several colonies, a day later pages are due. Made once by the same build.
progressed="$out/progressed"
if phase ends || phase background || phase taps || phase keys || phase scenes || phase kill; then
  echo "robustness: making a progressed player (the built-in player, 20 flights) ..."
  if ! "$game" --headless --no-fill --resources "$resources" --data-dir "$progressed" --autoplay \
    --autoplay-flights 20 --seed "$seed" --now "$now" --seconds 3000 >"$out/progressed.log" 2>&1 ||
    [ -n "$(problems "$out/progressed.log")" ]; then
    echo "FAIL progressed: the run that makes the progressed player failed (see $out/progressed.log)"
    problems "$out/progressed.log" | head -n 5
  fi
  grep "autoplay: " "$out/progressed.log" | tail -n 1
fi

# 1. Runs ended at a spread of moments: over the tutorial and the first flights from a fresh start,
# and over a progressed player's next flights.
if phase ends; then
  for t in $(moments 0.7 70 0.7) $(moments 72.1 240 2.1); do
    add run "ends-fresh-$t" - 900 --autoplay --seed "$seed" --now "$now" --seconds "$t"
  done
  for t in $(moments 0.7 90 1.4); do
    add run "ends-progressed-$t" "$progressed" 900 --autoplay --seed "$((seed + 1))" --now "$later" --seconds "$t"
  done
  # The tutorial's first window waits for a tap that never comes; the game is ended while it waits.
  for t in $(moments 8 30 1.1); do
    printf '5 tap 360 580\n' >"$out/inputs/launch-$t.txt"
    add run "ends-tutorial-wait-$t" - 300 --seed "$seed" --now "$now" --input "$out/inputs/launch-$t.txt" --seconds "$t"
  done
fi

# 2. Background and back at every moment (a stage window, a crash, a landing, an open page), once
# for a short while and once with a quick back and forth; the run goes on a while after.
if phase background; then
  for t in $(moments 0.5 70 0.9); do
    f="$out/inputs/bg-$t.txt"
    awk -v t="$t" 'BEGIN { printf "%.2f background\n%.2f foreground\n%.2f background\n%.2f foreground\n",
      t, t + 1.5, t + 2.0, t + 2.02 }' >"$f"
    add run "bg-fresh-$t" - 900 --autoplay --seed "$seed" --now "$now" --input "$f" --seconds "$(awk -v t="$t" 'BEGIN{print t + 6}')"
    add run "bg-progressed-$t" "$progressed" 900 --autoplay --seed "$seed" --now "$later" --input "$f" --seconds "$(awk -v t="$t" 'BEGIN{print t + 6}')"
  done
  # Ended while in the background.
  for t in $(moments 1 60 3.1); do
    f="$out/inputs/bg-end-$t.txt"
    printf '%s background\n' "$t" >"$f"
    add run "bg-end-$t" - 900 --autoplay --seed "$seed" --now "$now" --input "$f" --seconds "$(awk -v t="$t" 'BEGIN{print t + 0.5}')"
  done
fi

# 3. Taps everywhere: a grid over the whole screen (every button is under some point), each point
# tapped twice in quick succession, beside the built-in player; and random taps and drags.
grid_taps() {  # START STEP: a double tap on every point of a 60-pixel grid, one point every STEP s
  awk -v t="$1" -v s="$2" 'BEGIN {
    for (y = 30; y < 1280; y += 60) for (x = 30; x < 720; x += 60) {
      printf "%.3f tap %d %d\n%.3f tap %d %d\n", t, x, y, t + 0.05, x, y; t += s } }'
}
random_input() {  # SEED COUNT END: random taps, double taps, drags, two fingers at once, back keys and
  # trips to the background
  awk -v seed="$1" -v n="$2" -v end="$3" 'BEGIN { srand(seed);
    for (i = 0; i < n; i++) { t = rand() * end; x = int(rand() * 720); y = int(rand() * 1280); r = rand();
      if (r < 0.55) printf "%.3f tap %d %d\n", t, x, y;
      else if (r < 0.75) printf "%.3f tap %d %d\n%.3f tap %d %d\n", t, x, y, t + 0.03, x, y;
      else if (r < 0.88) printf "%.3f down %d %d\n%.3f move %d %d\n%.3f up %d %d\n", t, x, y, t + 0.1,
        int(rand() * 720), int(rand() * 1280), t + 0.2, int(rand() * 720), int(rand() * 1280);
      else if (r < 0.93) printf "%.3f key escape\n", t;
      else if (r < 0.97) { d = rand() * 0.3; printf "%.3f down %d %d 0\n%.3f down %d %d 1\n%.3f up %d %d %d\n%.3f up %d %d %d\n",
        t, x, y, t + d * rand(), x2 = int(rand() * 720), y2 = int(rand() * 1280), t + d, x, y, 0, t + d + 0.02, x2, y2, 1 }
      else printf "%.3f background\n%.3f foreground\n", t, t + rand() * 2 } }' | sort -g -s -k1,1
}
if phase taps; then
  for start in $(moments 1 60 5); do
    f="$out/inputs/grid-$start.txt"
    grid_taps "$start" 0.07 >"$f"
    add run "grid-fresh-$start" - 900 --autoplay --seed "$seed" --now "$now" --input "$f" --seconds "$(awk -v t="$start" 'BEGIN{print t + 22}')"
    add run "grid-progressed-$start" "$progressed" 900 --seed "$seed" --now "$later" --input "$f" --seconds "$(awk -v t="$start" 'BEGIN{print t + 22}')"
  done
  n=$(share 40)
  for i in $(seq 1 "$n"); do
    f="$out/inputs/random-$i.txt"
    random_input "$((seed * 1000 + i))" 300 60 >"$f"
    add run "random-fresh-$i" - 900 --autoplay --seed "$((seed + i))" --now "$now" --input "$f" --seconds 62
    add run "random-progressed-$i" "$progressed" 900 --seed "$((seed + i))" --now "$later" --input "$f" --seconds 62
    add run "random-progressed-auto-$i" "$progressed" 900 --autoplay --seed "$((seed + i))" --now "$later" --input "$f" --seconds 62
  done
fi

# Two buttons pressed at once: every point of a coarse grid held beside the middle of the screen and
# beside the bottom bar, let go in both orders.
two_fingers() {  # START: one pair every 0.15 s
  awk -v t="$1" 'BEGIN {
    for (y = 60; y < 1280; y += 120) for (x = 60; x < 720; x += 120) {
      printf "%.3f down %d %d 0\n%.3f down 360 640 1\n%.3f up %d %d 0\n%.3f up 360 640 1\n", t, x, y, t + 0.02, t + 0.06, x, y, t + 0.06;
      t += 0.15;
      printf "%.3f down 360 1180 1\n%.3f down %d %d 0\n%.3f up 360 1180 1\n%.3f up %d %d 0\n", t, t, x, y, t + 0.05, t + 0.07, x, y;
      t += 0.15 } }'
}
if phase taps; then
  for start in $(moments 1 60 7); do
    f="$out/inputs/fingers-$start.txt"
    two_fingers "$start" >"$f"
    add run "fingers-fresh-$start" - 900 --autoplay --seed "$seed" --now "$now" --input "$f" --seconds "$(awk -v t="$start" 'BEGIN{print t + 36}')"
    add run "fingers-progressed-$start" "$progressed" 900 --seed "$seed" --now "$later" --input "$f" --seconds "$(awk -v t="$start" 'BEGIN{print t + 36}')"
  done
fi

# 4. The back key at every moment (and twice at once), beside the built-in player.
if phase keys; then
  for t in $(moments 0.5 70 0.7); do
    f="$out/inputs/back-$t.txt"
    awk -v t="$t" 'BEGIN { printf "%.2f key escape\n%.2f key escape\n%.2f key escape\n", t, t + 0.02, t + 1 }' >"$f"
    add run "back-fresh-$t" - 900 --autoplay --seed "$seed" --now "$now" --input "$f" --seconds "$(awk -v t="$t" 'BEGIN{print t + 4}')"
    add run "back-progressed-$t" "$progressed" 900 --autoplay --seed "$seed" --now "$later" --input "$f" --seconds "$(awk -v t="$t" 'BEGIN{print t + 4}')"
  done
fi

# 5. Every development scene and every page, on a fresh and a progressed player: left alone, under
# the grid of taps, with the back key, and sent to the background.
if phase scenes; then
  pages=$("$game" --help | grep -o 'opens one by itself a second after the start: .*)' | sed 's/.*start: //; s/)//; s/,//g')
  scenes="ads ads:DoubleTime ads:OpenChest bench-sprites engine-demo gallery pages platform"
  for p in $pages; do scenes="$scenes pages:$p"; done
  grid_taps 1.2 0.02 >"$out/inputs/scene-grid.txt"
  printf '1.1 key escape\n1.5 key escape\n1.52 key escape\n2.5 tap 360 640\n3 key escape\n' >"$out/inputs/scene-back.txt"
  printf '1.2 background\n2.2 key r\n2.5 foreground\n2.6 tap 360 640\n2.7 background\n3 foreground\n' >"$out/inputs/scene-bg.txt"
  random_input "$seed" 200 12 >"$out/inputs/scene-random.txt"
  for s in $scenes; do
    for who in fresh progressed; do
      template=-
      [ "$who" = progressed ] && template="$progressed"
      add run "scene-$s-$who" "$template" 600 --scene "$s" --now "$later" --seconds 5
      add run "scene-$s-$who-grid" "$template" 600 --scene "$s" --now "$later" --input "$out/inputs/scene-grid.txt" --seconds 12
      add run "scene-$s-$who-back" "$template" 600 --scene "$s" --now "$later" --input "$out/inputs/scene-back.txt" --seconds 4
      add run "scene-$s-$who-bg" "$template" 600 --scene "$s" --now "$later" --input "$out/inputs/scene-bg.txt" --seconds 4
      add run "scene-$s-$who-random" "$template" 600 --scene "$s" --now "$later" --input "$out/inputs/scene-random.txt" --seconds 13
    done
  done
fi

# 6. A rewarded video (the test network's, about 15 s) asked for on a page, and at a moment of it: the
# game goes to the background and back, the back key, the video's close button (twice), or the end.
if phase video; then
  for page in double:485:787 autorescue:360:787 chest:500:890; do
    name=${page%%:*}
    xy=${page#*:}
    xy=${xy/:/ }
    for t in $(moments 2.6 20 1.7); do
      for what in background back close end; do
        f="$out/inputs/video-$name-$what-$t.txt"
        {
          echo "2.5 tap $xy"
          case $what in
            background) awk -v t="$t" 'BEGIN { printf "%.2f background\n%.2f foreground\n", t, t + 1.5 }' ;;
            back) echo "$t key escape" ;;
            close) awk -v t="$t" 'BEGIN { printf "%.2f tap 648 72\n%.2f tap 648 72\n%.2f tap 360 640\n", t, t + 0.03, t + 0.3 }' ;;
          esac
        } >"$f"
        end=$(awk -v t="$t" 'BEGIN { print t + 3 }')
        [ "$what" = end ] && end=$t
        for who in fresh progressed; do
          template=-
          [ "$who" = progressed ] && template="$progressed"
          add run "video-$name-$what-$t-$who" "$template" 600 --scene "pages:$name" --now "$later" --input "$f" --seconds "$end"
        done
      done
    done
  done
fi

# 7. Killed at random moments (wall time), on a fresh and on a progressed player.
if phase kill; then
  n=$(share 30)
  for i in $(seq 1 "$n"); do
    after=$(awk -v r="$RANDOM" 'BEGIN { printf "%.1f", 2 + (r % 400) / 10 }')
    add kill_run "kill-fresh-$i" - "$after" --autoplay --seed "$((seed + i))" --now "$now" --seconds 100000
    after=$(awk -v r="$RANDOM" 'BEGIN { printf "%.1f", 2 + (r % 400) / 10 }')
    add kill_run "kill-progressed-$i" "$progressed" "$after" --autoplay --seed "$((seed + i))" --now "$later" --seconds 100000
  done
fi

total=$(wc -l <"$jobsfile")
echo "robustness: $total runs, $jobs at a time, with $game"
start=$(date +%s)
# In a shuffled order (the same for a seed), so that a run cut short has still met every phase.
shuf --random-source=<(yes "$seed") "$jobsfile" | xargs -P "$jobs" -d '\n' -I{} bash -c '{}' | tee "$out/results.txt"
failed=$(grep -c '^FAIL' "$out/results.txt")
echo "robustness: $total runs in $(($(date +%s) - start)) s, $failed failed (logs in $out/runs/)"
[ "$failed" = 0 ]
