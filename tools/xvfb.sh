# Sourced by the run and test scripts: starts a private Xvfb when no display
# is set, and stops it when the calling script exits.
start_xvfb_if_needed() {
  if [[ -n "${DISPLAY:-}" ]]; then
    return 0
  fi
  local n=90
  while [[ -e "/tmp/.X11-unix/X$n" || -e "/tmp/.X$n-lock" ]]; do n=$((n + 1)); done
  # Fixed DPI so skin fonts keep their pixel sizes in tests and screenshots.
  Xvfb ":$n" -screen 0 1920x1080x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do
    [[ -e "/tmp/.X11-unix/X$n" ]] && break
    sleep 0.1
  done
  export DISPLAY=":$n"
  XVFB_STARTED=1
}
