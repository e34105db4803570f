#!/usr/bin/env bash
# The browser build (make web): Debian's Emscripten and the browser test's Chromium, the libraries
# built from Debian's sources (once, cached in BUILD/web-deps), then the program, the page and the
# packaged resources in BUILD/web. The resources come from the desktop build's content compiler
# (BUILD/resources), which make web runs first.
#
#   scripts/web/build.sh [--optional] BUILD JOBS
#
# Warnings show but do not stop this build: it compiles with Emscripten's clang, which warns where the
# desktop's GCC (the compiler that CI holds to no warnings) does not, so everybody's code would
# otherwise have to pass two compilers' warnings for every commit.
# --optional (make test): when the web toolchain cannot be installed (its packages, or the sources of
# its libraries), say so in one line, leave BUILD/web-skipped with the reason for the browser test,
# and succeed.
set -euo pipefail
optional=0
if [ "${1:-}" = "--optional" ]; then optional=1; shift; fi
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)
jobs=${2:-$(nproc)}
skipped=$build/web-skipped
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

toolchain_missing() {
  local reason=$1
  if [ $optional -eq 1 ]; then
    echo "web: skipping the browser build and its test: $reason"
    echo "$reason" >"$skipped"
    exit 0
  fi
  echo "web: $reason" >&2
  exit 1
}

if ! "$root/scripts/setup.sh" "$root/scripts/web/packages.list" >"$build/web-setup.log" 2>&1; then
  [ $optional -eq 1 ] || tail -3 "$build/web-setup.log" >&2
  toolchain_missing "the web toolchain (emscripten, chromium) cannot be installed; see $build/web-setup.log"
fi
command -v emcc >/dev/null || toolchain_missing "emcc is not on the PATH after installing emscripten"
rm -f "$skipped"

status=0
"$root/scripts/web/deps.sh" "$build/web-deps" "$jobs" || status=$?
[ $status -eq 3 ] && toolchain_missing "the sources of the browser libraries cannot be downloaded (apt-get source)"
[ $status -eq 0 ] || exit $status

obj=$build/web-obj
if [ ! -f "$obj/build.ninja" ]; then
  emcmake cmake -S "$root" -B "$obj" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DORVANE_WEB_DEPS="$build/web-deps/prefix" -DORVANE_RESOURCES_DIR="$build/resources" \
    -DORVANE_WEB_OUTPUT="$build/web" -DORVANE_WERROR=OFF >"$build/web-configure.log" 2>&1 ||
    { tail -20 "$build/web-configure.log" >&2; exit 1; }
fi
cmake --build "$obj" -j "$jobs"
echo "web: built $build/web (serve it with: make web-serve)"
