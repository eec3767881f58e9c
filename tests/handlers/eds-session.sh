#!/usr/bin/env bash
# Runs a command on a private session bus whose desktop calendar store (the
# source registry and the calendar factory, started by the bus on first use)
# keeps its data in a throw-away home, so store tests never reach the user's
# own calendars:
#   tests/handlers/eds-session.sh build/tests/handlers/test_handlers --gtest_filter='SystemStore*'
# The store's services are stopped before the home is removed.
set -euo pipefail
home=$(mktemp -d /tmp/plumetra-eds-XXXXXX)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_CACHE_HOME="$home/cache"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export PLUMETRA_TEST_EDS=private
# Settings stay in memory; no accessibility bus is wanted.
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
unset DBUS_SESSION_BUS_ADDRESS
dbus-run-session -- bash -c '
  status=0
  "$@" || status=$?
  # Every process that owns a store name on this private bus is ours.
  names=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.ListNames | grep -o "org\.gnome\.evolution\.dataserver[A-Za-z0-9_.]*" || true)
  pids=()
  for name in $names; do
    pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.GetConnectionUnixProcessID "$name" 2>/dev/null | grep -o "[0-9][0-9]*" | tail -1 || true)
    [[ -n "$pid" ]] && pids+=("$pid")
  done
  if ((${#pids[@]})); then
    kill "${pids[@]}" 2>/dev/null || true
    for _ in $(seq 50); do
      alive=0
      for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
      ((alive)) || break
      sleep 0.1
    done
  fi
  exit $status' eds-session "$@"
