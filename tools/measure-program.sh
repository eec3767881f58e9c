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

printf '%-8s %8s %8s %15s %7s %9s %9s %9s %10s %8s %8s %11s %22s %20s\n' items "window" "loaded" "load wall/CPU" \
  "parse" "before loop" "step med" "step max" "RSS (MiB)" "idle CPU" "longest" "from start" "add: block / on disk" \
  "first alarms"
for items in "${sizes[@]}"; do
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

# The import of IMPORT_ITEMS (default 10000) items of the benchmark calendar
# into the default calendar through a quiet "-I" request, IMPORT_RUNS starts
# (default 5): the longest the GUI thread stayed in one event handler or one
# redraw from the request until the windows settled, and the time from the
# request until the calendar file held every item; medians with their spread
# (min-max). The default calendar is empty, or holds IMPORT_INTO items of the
# benchmark calendar (default 0) whose UIDs none of the imported ones share.
# The program logs only stops of 50 ms or more: 0 is a run without one.
# IMPORT=0 leaves it out; run with the size 0 alone (tools/measure-program.sh
# 0) the other rows take a minute.
measure_import() {
  local count=${IMPORT_ITEMS:-10000} runs=${IMPORT_RUNS:-5} into=${IMPORT_INTO:-0}
  home="$work/home-import"
  config="$home/.plumetra2"
  log="$config/plumetra2.log"
  local source="$work/import-$count.ics" blocks=() disks=()
  "$writer" "$source" "$count"
  sed -i -E 's/^(UID|RELATED-TO[^:]*):(.*)@/\1:\2-imported@/' "$source"
  local held="$work/import-into-$into.ics"
  if [[ "$into" -gt 0 ]]; then "$writer" "$held" "$into"; fi
  local expected
  expected=$(( $(grep -c '^UID:' "$source") + $( [[ "$into" -gt 0 ]] && grep -c '^UID:' "$held" || echo 0) ))
  for _ in $(seq 1 "$runs"); do
    rm -rf "$home"
    mkdir -p "$config"
    HOME="$home" "$program" --debug >/dev/null 2>&1 &
    pid=$!
    wait_for "Window $MONTH_WINDOW shown" 1 120
    quit
    [[ "$into" -eq 0 ]] || cp "$held" "$config/Default.ics"
    rm -f "$log"
    sync
    HOME="$home" "$program" --debug >/dev/null 2>&1 &
    pid=$!
    wait_for "Every calendar is in" 1 600
    local previous=-1
    while [[ $(grep -vc "Clock" "$log") -ne $previous ]]; do previous=$(grep -vc "Clock" "$log"); sleep 2; done
    local lines sent
    lines=$(wc -l < "$log")
    sent=$(date +%s%N)
    HOME="$home" "$program" --quiet -I "$source" >/dev/null 2>&1
    while [[ $(grep -c '^UID:' "$config/Default.ics" 2>/dev/null || true) -lt $expected ]]; do
      (( $(date +%s%N) - sent < 120000000000 )) || break
      sleep 0.01
    done
    disks+=("$(awk -v a="$sent" -v b="$(date +%s%N)" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')")
    previous=-1
    while [[ $(grep -vc "Clock" "$log") -ne $previous ]]; do previous=$(grep -vc "Clock" "$log"); sleep 2; done
    local block
    block=$(tail -n +"$((lines + 1))" "$log" |
      sed -n 's/.*GUI thread busy \([0-9]*\) ms.*/\1/p; s/.*Redrawing all windows took \([0-9]*\) ms.*/\1/p' |
      sort -n | tail -1)
    blocks+=("${block:-0}")
    quit
    [[ -z "${LOG_DIR:-}" ]] || cp "$log" "$LOG_DIR/plumetra-import-$count.log"
  done
  summary() { sort -n | awk '{ v[NR] = $1 } END { printf "%s (%s-%s)", v[int((NR + 1) / 2)], v[1], v[NR] }'; }
  printf 'import of %s items into a calendar of %s, %s starts: longest block %s ms, on disk after %s s\n' \
    "$count" "$into" "$runs" "$(printf '%s\n' "${blocks[@]}" | summary)" "$(printf '%s\n' "${disks[@]}" | summary)"
}
[[ "${IMPORT:-1}" == 0 ]] || measure_import

# Changes of one item in the running program, at each size above 0, in the
# home the table above left: an event of the month shown deleted, one edited
# (its summary), and a task deleted, each sent as a script to the running
# instance once its calendar has loaded and settled. CHANGES (default 5) of each are made, each on
# another item; "block" is the longest the GUI thread stayed in one handler
# from the request until the log settled again, as the median and the
# largest of them ("<50" when no handler was logged).
measure_changes() {
  local changes=${CHANGES:-5}
  printf '\n%-8s %24s %24s %24s\n' items "delete event: med/max" "edit event: med/max" "delete task: med/max"
  for items in "${sizes[@]}"; do
    [[ "$items" -gt 0 ]] || continue
    # The home the table above measured in, its calendar in place.
    home="$work/home-$items"
    config="$home/.plumetra2"
    calendar="$work/calendar-$items.ics"
    log="$config/plumetra2.log"
    rm -f "$log"
    HOME="$home" "$program" --debug >/dev/null 2>&1 &
    pid=$!
    wait_for "Every calendar is in" 1 600
    settle
    # Plain events of the month shown (no series, no moved instance), and
    # tasks, as the file lists them.
    local month uids events tasks
    month=$(date +%Y%m)
    uids=$(tr -d '\r' < "$calendar" | awk -v month="$month" '
      /^BEGIN:(VEVENT|VTODO)$/ { kind = $0; uid = ""; day = ""; plain = 1 }
      /^UID:/ { uid = substr($0, 5) }
      /^DTSTART/ { n = split($0, part, ":"); day = substr(part[n], 1, 6) }
      /^(RRULE|RECURRENCE-ID)/ { plain = 0 }
      /^END:VEVENT$/ { if (plain && day == month) print "event", uid }
      /^END:VTODO$/ { print "task", uid }')
    mapfile -t events < <(awk '$1 == "event" { print $2 }' <<< "$uids" | head -$((2 * changes)))
    mapfile -t tasks < <(awk '$1 == "task" { print $2 }' <<< "$uids" | head -"$changes")
    local deleted=() edited=() tasked=() i
    # A request runs one script function; the change goes live at the
    # next tick, as a sync's does.
    for ((i = 0; i < changes && i < ${#events[@]}; i++)); do
      deleted+=("$(change_block "Plumetra_DeleteComponent('${events[i]}')")")
    done
    for ((i = changes; i < 2 * changes && i < ${#events[@]}; i++)); do
      edited+=("$(change_block "Plumetra_UpdateComponent('$(edited_event "${events[i]}")')")")
    done
    for ((i = 0; i < changes && i < ${#tasks[@]}; i++)); do
      tasked+=("$(change_block "Plumetra_DeleteComponent('${tasks[i]}')")")
    done
    quit
    [[ -z "${LOG_DIR:-}" ]] || cp "$log" "$LOG_DIR/plumetra-changes-$items.log"
    printf '%-8s %24s %24s %24s\n' "$items" "$(med_max "${deleted[@]}")" "$(med_max "${edited[@]}")" \
      "$(med_max "${tasked[@]}")"
  done
}

# Until the log gains nothing but the clock's once-a-second redraw for two
# seconds.
settle() {
  local previous=-1
  while [[ $(grep -vc "Clock" "$log") -ne $previous ]]; do previous=$(grep -vc "Clock" "$log"); sleep 2; done
}

# Sends a script to the running program and prints the longest GUI-thread
# block it caused until the log settled, in ms (0 when none was logged).
change_block() {
  local lines
  lines=$(wc -l < "$log")
  HOME="$home" "$program" -e "$1" >/dev/null 2>&1
  sleep 1
  settle
  tail -n +"$((lines + 1))" "$log" |
    sed -n 's/.*GUI thread busy \([0-9]*\) ms.*/\1/p; s/.*Redrawing all windows took \([0-9]*\) ms.*/\1/p' |
    sort -n | tail -1 | awk '{ print } END { if (NR == 0) print 0 }'
}

# The event of that UID as the calendar file has it, its summary begun with
# "Edited".
edited_event() {
  tr -d '\r' < "$calendar" | awk -v uid="UID:$1" '
    /^BEGIN:VEVENT$/ { block = ""; inside = 1 }
    inside { block = block $0 "\n" }
    $0 == uid { found = 1 }
    /^END:VEVENT$/ && found { sub(/\nSUMMARY:/, "\nSUMMARY:Edited ", block); printf "%s", block; exit }
    /^END:VEVENT$/ { inside = 0 }'
}

# "median / largest ms" of the numbers given, "<50" for none logged.
med_max() {
  [[ $# -gt 0 ]] || { echo -; return; }
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 }
    END { m = v[int((NR + 1) / 2)]; x = v[NR]; printf "%s / %s ms\n", m ? m : "<50", x ? x : "<50" }'
}

measure_changes
