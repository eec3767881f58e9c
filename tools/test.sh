#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (under a private Xvfb
# when no display is set). Ends with CTest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
# A CI machine starts with an empty compiler cache and throws it away after
# the run: filling it only costs time and disk there.
if [ "${CI:-}" = true ] && [ -z "${CCACHE_DISABLE:-}" ]; then
  export CCACHE_DISABLE=1
fi
bash tools/deps.sh
# The layers first: a file that reaches upward, a cycle of folders or a
# program file over 1,000 lines fails the run before the build.
python3 tools/check-layers.py
bash tools/build.sh
BUILD_DIR=${BUILD_DIR:-build}
echo "Build took $(( $(date +%s) - start )) s"

# The fuzz drivers as libFuzzer binaries with the sanitizers, in a build
# folder of their own (tests/fuzz/README.md). They only link under clang,
# so only this build shows when one of them stops linking. Only the drivers
# and what they link are built; PLUMETRA_FUZZ_BUILD=0 leaves them out.
FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
if [ "${PLUMETRA_FUZZ_BUILD:-1}" = 0 ]; then
  echo "Fuzz build left out (PLUMETRA_FUZZ_BUILD=0)"
elif ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
  echo "Fuzz build left out: clang is not installed"
else
  fuzz_start=$(date +%s)
  # Optimised as fuzzers usually are (-O1, line tables): this build only shows
  # that the drivers compile and link, and -O2 under the sanitizers costs
  # minutes of compiling for nothing here.
  fuzz_generator=()
  if [ ! -f "$FUZZ_BUILD_DIR/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    fuzz_generator=(-G Ninja)
  fi
  CC=clang CXX=clang++ cmake "${fuzz_generator[@]}" -S . -B "$FUZZ_BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMETRA_FUZZ=ON \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" >/dev/null
  cmake --build "$FUZZ_BUILD_DIR" -j"${JOBS:-$(nproc)}" --target fuzz_drivers
  echo "Fuzz build took $(( $(date +%s) - fuzz_start )) s"
fi

source tools/xvfb.sh
start_xvfb_if_needed
cd "$BUILD_DIR"
# Not exec: the exit trap must still stop the Xvfb started above. The
# summary stays CTest's last lines and its status the script's.
status=0
ctest --output-on-failure -j"${JOBS:-$(nproc)}" || status=$?
exit "$status"
