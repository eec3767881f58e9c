#!/usr/bin/env bash
# Measures the running program on calendars of several sizes: the time from
# the process's start to the month window shown and to the calendar loaded,
# the load's wall time and the whole process's CPU during it beside
# libical's bare parse of the same file, a month step's redraw of all
# windows (median and maximum), the resident memory after the start and the
# idle CPU. It starts the real program under a private Xvfb, with a home
# folder of its own whose one local calendar holds what bench_calendar_file
# writes, and reads the stamps of its debug log. Run it on a quiet machine,
# with no other instance of the program.
#
#   tools/measure-program.sh [ITEMS ...]     default: 0 10000 100000
#
# BUILD_DIR (default build; relative or absolute), STEPS (month steps,
# default 11), IDLE_SECONDS (default 30) and MONTH_WINDOW (the skin's month window, default Calendar)
# change what is measured; SKIP_BUILD=1 measures the program as it is built,
# and LOG_DIR keeps each size's debug log there.
#
# "window" and "loaded" count from the process's start (taken just before
# it is started) to the month window shown and to the last calendar in;
# "load" is the calendars' load itself, its wall time and the CPU of every
# thread of the process meanwhile, and "parse" libical's bare parse of the
# same text on one thread (the model benchmark's BareParse, median of three;
# "-" when the benchmark library is not installed).
# "longest block" is the longest the GUI thread stayed in one event handler
# or one redraw from the month window shown until the program settled (the
# program logs each handler of 50 ms or more), and "from start" the same
# from the process's start on, the time before the event loop first turns
# included; "add: block / on disk" is a quick entry sent
# to the running program: the longest block it caused and the time until the
# calendar file held it; "first alarms" is the alarm
# window's first display of the due alarms after the month window, when some
# are due, with the time its tick kept the GUI thread ("<50" when it was not
# logged).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
STEPS=${STEPS:-11}
IDLE_SECONDS=${IDLE_SECONDS:-30}
MONTH_WINDOW=${MONTH_WINDOW:-Calendar}
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(0 10000 100000)

[[ "${SKIP_BUILD:-0}" == 1 ]] ||
  cmake --build "$BUILD_DIR" --target plumetra plumetra_stage_data bench_calendar_file >/dev/null
[[ "${SKIP_BUILD:-0}" == 1 ]] || ! grep -q '^benchmark_DIR:PATH=/' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null ||
  cmake --build "$BUILD_DIR" --target bench_model_calendar >/dev/null
# BUILD_DIR may be absolute: a second build tree (an older version, say)
# measured beside this one.
case "$BUILD_DIR" in
  /*) built="$BUILD_DIR" ;;
  *) built="$PWD/$BUILD_DIR" ;;
esac
program="$built/stage/plumetra"
writer="$built/tests/model/bench_calendar_file"
parser="$built/tests/model/bench_model_calendar"

unset DISPLAY
source tools/xvfb.sh
start_xvfb_if_needed
work=$(mktemp -d /tmp/plumetra-measure-XXXXXX)
# A runtime folder of its own keeps the single-instance lock and the
# commands away from any other running instance.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
pid=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
  [[ -n "${XVFB_PID:-}" ]] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT

# Seconds since the start, from a log line's "[h:mm:ss.mmm]" stamp.
stamp() { sed -n 's/.*\[\([0-9]*\):\([0-9]*\):\([0-9.]*\)\].*/\1 \2 \3/p' | awk '{ printf "%.3f\n", $1 * 3600 + $2 * 60 + $3 }'; }

# Waits until `pattern` has matched at least `count` lines of the log.
wait_for() {
  local pattern=$1 count=$2 seconds=$3
  for _ in $(seq 1 $((seconds * 10))); do
    [[ $(grep -c -- "$pattern" "$log" 2>/dev/null || true) -ge $count ]] && return 0
    kill -0 "$pid" 2>/dev/null || { echo "The program ended early; its log: $log" >&2; return 1; }
    sleep 0.1
  done
  echo "Timed out waiting for \"$pattern\" in $log" >&2
  return 1
}

# Asks the running program to end, and makes sure it has.
quit() {
  HOME="$home" "$program" -e "Plumetra_QuitApplication()" >/dev/null 2>&1 || true
  for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Milliseconds since 1970 of a log line's stamp: the log's times count from
# the moment its "Log times count from" line names.
epoch_ms() {
  local base
  base=$(sed -n 's/.*Log times count from \([0-9]*\) ms after 1970.*/\1/p' "$log" | head -1)
  stamp | awk -v base="$base" '{ printf "%.0f\n", base + $1 * 1000 }'
}

# libical's bare parse of the benchmark calendar of that size, CPU ms.
bare_parse() {
  [[ -x "$parser" && "$1" -gt 0 ]] || { echo -; return; }
  PLUMETRA_BENCH_ITEMS=$1 "$parser" --benchmark_filter='^BareParse$' --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /BareParse_median/ { printf "%.0f", $4 }'
}

[[ "${MAIN_TABLE:-1}" == 0 ]] ||
  printf '%-8s %8s %8s %15s %7s %9s %9s %9s %10s %8s %8s %11s %22s %20s\n' items "window" "loaded" "load wall/CPU" \
  "parse" "before loop" "step med" "step max" "RSS (MiB)" "idle CPU" "longest" "from start" "add: block / on disk" \
  "first alarms"
# MAIN_TABLE=0 leaves this table out (the dialogs' rows below only).
for items in $([[ "${MAIN_TABLE:-1}" == 0 ]] || echo "${sizes[@]}"); do
  home="$work/home-$items"
  config="$home/.plumetra2"
  mkdir -p "$config"
  calendar="$work/calendar-$items.ics"
  if [[ "$items" -gt 0 ]]; then
    "$writer" "$calendar" "$items"
  else
    printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Measure//EN\r\nEND:VCALENDAR\r\n' > "$calendar"
  fi
  log="$config/plumetra2.log"
  # A first start writes the settings and the default calendar, whose file
  # the calendar to measure then replaces.
  HOME="$home" "$program" --debug >/dev/null 2>&1 &
  pid=$!
  wait_for "Window $MONTH_WINDOW shown" 1 120
  quit
  cp "$calendar" "$config/Default.ics"
  rm -f "$log"
  # A quiet moment: the copy on disk and the first instance's end gone
  # through, not left for the measured start's lock-file sync and X server.
  sync
  sleep 1

  # The waits below look at the log with a grep and a sleep every 100 ms,
  # which took the start being measured about 20 ms longer: until the start
  # is through, the script only waits for a sleep begun before the launch.
  sleep 1 &
  quiet=$!
  launched=$(date +%s%3N)
  HOME="$home" "$program" --debug >/dev/null 2>&1 &
  pid=$!
  wait "$quiet"
  wait_for "Window $MONTH_WINDOW shown" 1 600
  wait_for "Every calendar is in" 1 600
  # Settled: for two seconds the log gains nothing but the clock's
  # once-a-second redraw.
  previous=-1
  while [[ $(grep -vc "Clock" "$log") -ne $previous ]]; do previous=$(grep -vc "Clock" "$log"); sleep 2; done

  since_launch() { awk -v a="$launched" '{ printf "%.3f", ($1 - a) / 1000 }'; }
  start=$(grep -m1 -- "Window $MONTH_WINDOW shown" "$log" | epoch_ms | since_launch)
  loaded=$(grep -m1 -- "Every calendar is in" "$log" | epoch_ms | since_launch)
  load=$(sed -n 's/.*Every calendar is in after \([0-9]*\) ms; the process spent \([0-9]*\) ms.*/\1 \2/p' "$log" |
    awk '{ printf "%.3f/%.3f", $1 / 1000, $2 / 1000 }')
  parse=$(bare_parse "$items")
  [[ "$parse" == - || -z "$parse" ]] || parse=$(awk -v p="$parse" 'BEGIN { printf "%.3f", p / 1000 }')
  # The GUI thread answers nothing until the event loop first turns.
  before_loop=$(grep -m1 -- "the event loop takes over" "$log" | epoch_ms | awk -v a="$launched" '{ printf "%.0f", $1 - a }')
  rss=$(awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status")
  # After the month window shows (the redraw that showed it aside):
  # handler spans and redraws, in ms.
  block=$(awk -v shown="Window $MONTH_WINDOW shown" \
    'after && !skipped && /Redrawing all windows took/ { skipped = 1; next } after { print } index($0, shown) { after = 1 }' "$log" |
    sed -n 's/.*GUI thread busy \([0-9]*\) ms.*/\1/p; s/.*Redrawing all windows took \([0-9]*\) ms.*/\1/p' |
    sort -n | tail -1)
  block=${block:-0}
  from_start=$( (echo "${before_loop:-0}"; sed -n 's/.*GUI thread busy \([0-9]*\) ms.*/\1/p; s/.*Redrawing all windows took \([0-9]*\) ms.*/\1/p' "$log") |
    sort -n | tail -1)
  from_start=${from_start:-0}
  alarms=$(grep -m1 -- "Window Alarm shown" "$log" | epoch_ms | since_launch || true)
  # The alarm window's tick that first showed them, in ms.
  tick=$(grep -m1 -- "GUI thread busy .* id 300)" "$log" | sed 's/.*busy \([0-9]*\) ms.*/\1/' || true)
  alarms=${alarms:+$(awk -v a="$start" -v b="$alarms" -v t="${tick:-<50}" 'BEGIN { printf "+%.3f s, %s ms", b - a, t }')}

  steps=()
  for _ in $(seq 1 "$STEPS"); do
    before=$(grep -c "Redrawing all windows took" "$log" || true)
    HOME="$home" "$program" -e "Global_ShowMonth('+1')" >/dev/null 2>&1
    wait_for "Redrawing all windows took" $((before + 1)) 120
    steps+=("$(grep "Redrawing all windows took" "$log" | sed -n "$((before + 1))p" | sed 's/.*took \([0-9]*\) ms.*/\1/')")
  done
  median=$(printf '%s\n' "${steps[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  max=$(printf '%s\n' "${steps[@]}" | sort -n | tail -1)

  # One quick entry, as a person adds an appointment.
  lines=$(wc -l < "$log")
  sent=$(date +%s%N)
  HOME="$home" "$program" -a "Measured entry tomorrow 10:00" >/dev/null 2>&1
  while ! grep -q "Measured entry" "$config/Default.ics" 2>/dev/null; do
    (( $(date +%s%N) - sent < 60000000000 )) || break
    sleep 0.01
  done
  on_disk=$(awk -v a="$sent" -v b="$(date +%s%N)" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  # Until the windows have shown it: the log gains nothing but the clock's
  # redraw for two seconds.
  previous=-1
  while [[ $(grep -vc "Clock" "$log") -ne $previous ]]; do previous=$(grep -vc "Clock" "$log"); sleep 2; done
  # A redraw in one go runs outside any timed handler: its own line counts.
  add_block=$(tail -n +"$((lines + 1))" "$log" |
    sed -n 's/.*GUI thread busy \([0-9]*\) ms.*/\1/p; s/.*Redrawing all windows took \([0-9]*\) ms.*/\1/p' | sort -n | tail -1)
  add_block=${add_block:-<50}

  sleep 2
  ticks=$(cpu_ticks "$pid")
  sleep "$IDLE_SECONDS"
  idle=$(awk -v a="$ticks" -v b="$(cpu_ticks "$pid")" -v hz="$(getconf CLK_TCK)" -v s="$IDLE_SECONDS" \
    'BEGIN { printf "%.2f%%", (b - a) / hz / s * 100 }')

  quit
  [[ -z "${LOG_DIR:-}" ]] || cp "$log" "$LOG_DIR/plumetra-$items.log"

  printf '%-8s %8s %8s %15s %7s %8s ms %6s ms %6s ms %10s %8s %5s ms %8s ms %8s ms / %6s s %20s\n' "$items" "$start" \
    "$loaded" "$load" "$parse" "${before_loop:-?}" "$median" "$max" "$rss" "$idle" "$block" "$from_start" "$add_block" \
    "$on_disk" "${alarms:--}"
done

# ---- The manager, print and options dialogs at scale ----
# DIALOG_STARTS (default 5; 0 leaves them out) fresh starts per size, each
# opening the dialogs once, cold, as a person does: the manager (Open), four
# keystrokes in its search field (Keystroke: the longest), a sort by summary
# from its sort button (Sort), the options (Options), the print dialog from
# the manager's File menu (Print) and the calendar table of the current
# month previewed (Preview). A helper asks the program's request socket for
# a connection every 20 ms, which only the GUI thread answers: an action's
# figure is the longest wait for an answer while it ran, "wall/CPU" beside
# the GUI thread's own CPU time over that wait (from /proc schedstat): on a
# busy machine the rest is the thread waiting for a processor. Preview is
# the span from the click until the thread answered at once again, and its
# CPU. Medians, with min-max over the starts. The clicks go by window
# coordinates of the manager and print dialog as the program lays them out
# under this script's Xvfb (no window manager).
measure_dialogs() {
  local starts=${DIALOG_STARTS:-5}
  [[ "$starts" -gt 0 ]] || return 0
  command -v xdotool >/dev/null || { echo "The dialogs' rows need xdotool" >&2; return 0; }
  local pinger="$work/gui-ping.py"
  cat > "$pinger" <<'PING'
import socket, struct, sys, time
# argv: socket, output, period ms, pid. Per ping: sent ms since 1970, wait ms,
# the GUI thread's CPU ms and run-queue ms meanwhile.
path, out, period, pid = sys.argv[1], sys.argv[2], float(sys.argv[3]) / 1000, sys.argv[4]
request = bytes([10]) + struct.pack("<I", 4) + b"ping"  # a connection asked for, topic "ping"
def sched():
    try:
        fields = open("/proc/%s/task/%s/schedstat" % (pid, pid)).read().split()
        return int(fields[0]) / 1e6, int(fields[1]) / 1e6
    except OSError:
        return 0.0, 0.0
with open(out, "w", buffering=1) as log:
    due = time.time()
    while True:
        before, sent = sched(), time.time()
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as peer:
                peer.connect(path)
                peer.sendall(request)
                peer.recv(1)
        except OSError:
            pass
        answered, after = time.time(), sched()
        log.write("%.0f %.1f %.1f %.1f\n" % (sent * 1000, (answered - sent) * 1000,
                                             after[0] - before[0], after[1] - before[1]))
        due = max(due + period, answered)
        time.sleep(max(0.0, due - time.time()))
PING
  # The longest wait that overlapped [from, to] ms: "wait cpu".
  longest_stop() {
    awk -v a="$1" -v b="$2" '$1 <= b && $1 + $2 >= a && $2 > m { m = $2; c = $3 } END { printf "%.0f %.0f\n", m, c }' "$pings"
  }
  # From `from` until the waits stayed under 30 ms: "span cpu".
  busy_span() {
    awk -v a="$1" '$1 + $2 >= a { if ($2 >= 30) { end = $1 + $2; cpu += $3 + acc; acc = 0 } else acc += $3 }
      END { printf "%.0f %.0f\n", (end > a ? end - a : 0), cpu }' "$pings"
  }
  now_ms() { date +%s%3N; }
  # Waits for a shown window whose title starts with $1; prints its id.
  shown_window() {
    local id
    for _ in $(seq 1 300); do
      id=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -1)
      [[ -n "$id" ]] && { echo "$id"; return 0; }
      sleep 0.1
    done
    return 1
  }
  summary() {  # values... -> "median (min-max)"
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%s (%s-%s)", v[int((NR + 1) / 2)], v[1], v[NR]; else printf "-" }'
  }

  printf '\n%-8s %-10s %22s %22s\n' items action "stop wall ms" "GUI CPU ms"
  local items
  for items in "$@"; do
    [[ "$items" -gt 0 ]] || continue
    home="$work/dialogs-$items"
    config="$home/.plumetra2"
    log="$config/plumetra2.log"
    mkdir -p "$config"
    local calendar="$work/calendar-$items.ics"
    [[ -f "$calendar" ]] || "$writer" "$calendar" "$items"
    HOME="$home" "$program" --debug >/dev/null 2>&1 &
    pid=$!
    wait_for "Window $MONTH_WINDOW shown" 1 120
    quit
    declare -A wall=() cpu=()
    local start action
    for start in $(seq 1 "$starts"); do
      cp "$calendar" "$config/Default.ics"
      rm -f "$log"
      sync
      HOME="$home" "$program" --debug >/dev/null 2>&1 &
      pid=$!
      wait_for "Every calendar is in" 1 600
      local previous=-1
      while [[ $(grep -vc "Clock" "$log") -ne $previous ]]; do previous=$(grep -vc "Clock" "$log"); sleep 2; done
      pings="$work/pings-$items-$start"
      python3 "$pinger" "$XDG_RUNTIME_DIR/p2-ipc" "$pings" 20 "$pid" &
      dialog_pinger=$!
      # A failed step ends the script: the helper goes with it.
      trap 'kill "$dialog_pinger" 2>/dev/null || true; cleanup' EXIT
      sleep 1
      record() { wall[$1]+="$2 "; cpu[$1]+="$3 "; }

      local t0 manager stop
      t0=$(now_ms)
      HOME="$home" "$program" -e "Plumetra_OpenDialog('Manager')" >/dev/null 2>&1
      manager=$(shown_window "Manager")
      sleep 4  # the rows' fill in idle slices
      read -r -a stop <<< "$(longest_stop "$t0" "$(now_ms)")"
      record Open "${stop[@]}"

      xdotool windowfocus --sync "$manager" 2>/dev/null || true
      local key worst=(0 0)
      for key in m e e t; do
        t0=$(now_ms)
        xdotool key "$key"
        sleep 1
        read -r -a stop <<< "$(longest_stop "$t0" "$(now_ms)")"
        [[ "${stop[0]}" -le "${worst[0]}" ]] || worst=("${stop[@]}")
      done
      record Keystroke "${worst[@]}"
      xdotool key --delay 100 BackSpace BackSpace BackSpace BackSpace
      sleep 2

      # The sort button, then the menu's third entry (summary).
      xdotool mousemove --window "$manager" 396 60 click 1
      sleep 1
      xdotool key --delay 150 Down Down Down
      t0=$(now_ms)
      xdotool key Return
      sleep 2
      read -r -a stop <<< "$(longest_stop "$t0" "$(now_ms)")"
      record Sort "${stop[@]}"

      t0=$(now_ms)
      HOME="$home" "$program" -e "Plumetra_OpenDialog('Options')" >/dev/null 2>&1
      shown_window "Options" >/dev/null || true
      sleep 2
      read -r -a stop <<< "$(longest_stop "$t0" "$(now_ms)")"
      record Options "${stop[@]}"

      # File > Print... (after Import and Export).
      xdotool windowfocus --sync "$manager" 2>/dev/null || true
      xdotool key --delay 300 alt+f Down Down
      t0=$(now_ms)
      xdotool key Return
      local print
      print=$(shown_window "Print items")
      sleep 2
      read -r -a stop <<< "$(longest_stop "$t0" "$(now_ms)")"
      record Print "${stop[@]}"

      # The calendar table, then Preview.
      xdotool mousemove --window "$print" 20 80 click 1
      sleep 1
      t0=$(now_ms)
      xdotool mousemove --window "$print" 170 252 click 1
      shown_window "Plumetra Preview" >/dev/null || true
      sleep 3
      read -r -a stop <<< "$(busy_span "$t0")"
      record Preview "${stop[@]}"

      kill "$dialog_pinger" 2>/dev/null || true
      wait "$dialog_pinger" 2>/dev/null || true
      trap cleanup EXIT
      # A modal dialog is open: the program is ended, not asked to quit.
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      pid=
      [[ -z "${LOG_DIR:-}" ]] || cp "$log" "$LOG_DIR/plumetra-dialogs-$items-$start.log"
    done
    for action in Open Keystroke Sort Options Print Preview; do
      # shellcheck disable=SC2086
      printf '%-8s %-10s %22s %22s\n' "$items" "$action" "$(summary ${wall[$action]})" "$(summary ${cpu[$action]})"
    done
    unset wall cpu
  done
}
measure_dialogs "${sizes[@]}"
