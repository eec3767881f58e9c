#!/usr/bin/env bash
# Installs what is missing and builds the program and its tests into build/
# (or $BUILD_DIR). The staged program ends up in $BUILD_DIR/stage.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# Ninja starts a target's compiles before the libraries it links are done,
# which keeps every core busy; a tree configured before keeps its generator.
generator=()
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake "${generator[@]}" -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}"
