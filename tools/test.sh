#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (under a private Xvfb
# when no display is set). Ends with CTest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
bash tools/deps.sh
# The layers first: a file that reaches upward fails the run before the build.
python3 tools/check-layers.py
bash tools/build.sh
BUILD_DIR=${BUILD_DIR:-build}
source tools/xvfb.sh
start_xvfb_if_needed
echo "Build took $(( $(date +%s) - start )) s"
cd "$BUILD_DIR"
exec ctest --output-on-failure -j"${JOBS:-$(nproc)}"
