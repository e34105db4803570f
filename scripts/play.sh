#!/usr/bin/env bash
# Starts the game in a window with any arguments given (make play ARGS="--seed 7"), or says how to
# run it without a display.
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "make play: no display found (DISPLAY is unset); run headless instead: build/bin/orvane --headless --seconds 6 --screenshot 5:shot.png $*"
  exit 2
fi
exec "$here/build/bin/orvane" "$@"
