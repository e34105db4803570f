#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# Package lists live in scripts/deps/*.list (one name a line, '#' starts a comment); other lists can be
# named as arguments instead (the browser build's: scripts/web/packages.list).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$@")
[ ${#lists[@]} -gt 0 ] || lists=("$here"/deps/*.list)
mapfile -t wanted < <(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${#missing[@]} Debian package(s): ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "setup: need root (or sudo) to install: ${missing[*]}" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
# Another install may hold dpkg's lock (two set-ups at once): wait for it instead of failing.
lock=(-o DPkg::Lock::Timeout=900)
stamp=/var/lib/apt/periodic/update-success-stamp
if [ ! -f /var/lib/apt/lists/lock ] || [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v lock)" ] \
   || ! $sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/tmp/orvane-apt.log 2>&1; then
  $sudo apt-get "${lock[@]}" update -qq
  $sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
