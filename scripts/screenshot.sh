#!/usr/bin/env bash
# Starts the installed program on a virtual X display and saves a screenshot of it.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="${1:-$HOME/planorix}"
shot="${2:-/tmp/planorix-shot.png}"
./scripts/install-deps.sh xvfb xauth imagemagick
cd "$prefix"
xvfb-run -a -s "-screen 0 1600x900x24" sh -c \
  './planorix & pid=$!; sleep 3; import -window root "$0"; kill $pid' "$shot"
echo "$shot"
