#!/usr/bin/env bash
# Builds the sanitizer presets and runs the whole test suite under each, one result line per preset.
#   scripts/sanitize.sh [--fresh] [asan|tsan|all]     (default: all; JOBS=n caps the parallelism)
# asan is AddressSanitizer + UndefinedBehaviorSanitizer + LeakSanitizer, tsan is ThreadSanitizer. Their
# options and suppressions are built into the executables (tests/sanitizers/). --fresh removes the
# preset's build folder first. The full logs stay in build-<preset>/sanitize-*.log.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

fresh=0
which=all
for arg in "$@"; do
  case "$arg" in
    --fresh) fresh=1 ;;
    asan | tsan | all) which=$arg ;;
    *) echo "usage: scripts/sanitize.sh [--fresh] [asan|tsan|all]" >&2; exit 2 ;;
  esac
done
jobs=${JOBS:-$(nproc)}
presets=(asan tsan)
[ "$which" != all ] && presets=("$which")

status=0
for preset in "${presets[@]}"; do
  dir="build-$preset"
  start=$(date +%s)
  [ "$fresh" = 1 ] && rm -rf "$dir"
  mkdir -p "$dir"
  if ! cmake --preset "$preset" >"$dir/sanitize-build.log" 2>&1 ||
     ! cmake --build "$dir" -j "$jobs" >>"$dir/sanitize-build.log" 2>&1; then
    echo "$preset: build failed (see $dir/sanitize-build.log)"
    status=1
    continue
  fi
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 900 >"$dir/sanitize-test.log" 2>&1
  rc=$?
  seconds=$(($(date +%s) - start))
  summary=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$dir/sanitize-test.log" | tail -n 1)
  failed=${summary%% *}
  total=${summary##* }
  if [ -z "$summary" ]; then
    echo "$preset: the tests did not run (see $dir/sanitize-test.log)"
    status=1
  elif [ "$rc" -ne 0 ] || [ "$failed" != 0 ]; then
    names=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' "$dir/sanitize-test.log" | head -n 5 | paste -sd ' ')
    echo "$preset: $((total - failed))/$total passed in ${seconds}s; failed: $names (see $dir/sanitize-test.log)"
    status=1
  else
    echo "$preset: $total/$total passed in ${seconds}s (build and tests)"
  fi
done
exit $status
