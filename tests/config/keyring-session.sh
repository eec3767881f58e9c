#!/usr/bin/env bash
# Runs a command on a private session bus with a throw-away, unlocked keyring,
# so key-store tests never touch the user's own secrets:
#   tests/config/keyring-session.sh build/tests/config/test_config --gtest_filter='PasswordManagerTest.*'
set -euo pipefail
home=$(mktemp -d /tmp/plumetra-keyring-XXXXXX)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export PLUMETRA_TEST_KEYRING=private
# The tests need no accessibility bus on it.
export NO_AT_BRIDGE=1
dbus-run-session -- bash -c '
  printf "test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$@"' keyring-session "$@"
