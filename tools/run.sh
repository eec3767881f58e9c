#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the running X
# display, or under a private Xvfb when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
BUILD_DIR=${BUILD_DIR:-build}
source tools/xvfb.sh
start_xvfb_if_needed
if [[ -n "${XVFB_STARTED:-}" ]]; then
  echo "No X display found: running under Xvfb on $DISPLAY (screenshot: import -display $DISPLAY -window root shot.png)"
fi
"$BUILD_DIR/stage/plumetra" "$@"
