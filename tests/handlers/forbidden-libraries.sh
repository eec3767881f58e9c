#!/usr/bin/env bash
# Fails when a binary links (directly or through another library) a library
# whose name matches a pattern:
#   tests/handlers/forbidden-libraries.sh build/stage/plumetra 'libsoup-3|libecal'
set -euo pipefail
libraries=$(ldd "$1")
found=$(grep -E "$2" <<<"$libraries" || true)
if [[ -n "$found" ]]; then
  echo "$1 links what it must not:"
  echo "$found"
  exit 1
fi
