#!/usr/bin/env bash
# Measures the running program on calendars of several sizes. It starts the
# real program under a private Xvfb, each start with a home folder of its
# own whose one local calendar holds what bench_calendar_file writes, reads
# the stamps of its debug log, times the GUI thread by its request socket
# and drives it as a person or a script would: requests, a script of the
# user's own, keys and clicks. Run it on a quiet machine, with no other
# instance of the program.
#
#   tools/measure-program.sh [ITEMS ...]     default: 0 10000 100000
#
# ROWS chooses what is measured (default all, in this order):
#   start    one start per size: the table of the start (below)
#   import   IMPORT_ITEMS (default 10000) items imported into an empty
#            calendar with -I, once per start
#   delete   one item deleted by the script function DeleteComponent
#   edit     one item's summary changed by UpdateComponent, from a script
#            the measuring home holds
#   add      one quick entry (-a)
#   options  the options dialog opened (OpenDialog) and closed
#   manager  the manager opened (OpenDialog) with its rows
#   search   one keystroke typed into the manager's search field
#   sort     the manager's sort button clicked and "Summary" chosen
#   print    the manager's File > Print... (keys)
#   preview  "Calendar table" and Preview... clicked in the print dialog:
#            the current month's table
#   idle     the whole process's CPU over USED_IDLE_SECONDS (default 60)
#            after some use: a month step, an edit, the manager opened and
#            closed (done unmeasured when their rows are not chosen)
#   tasks    one task changed at a time, on starts of their own
#            (row_tasks): a task deleted (taskdelete), its summary edited
#            (taskedit), completed by Plumetra_SetTaskStatus (taskdone) and
#            one added by Plumetra_CreateComponent (taskadd); the
#            calendar's tasks are a fifth of its items, some sub-tasks of
#            others. "done" is on disk, except for taskdone ("-"): many
#            tasks of the file are completed already.
# for example ROWS="delete edit" or ROWS=import. Every row but start and
# import runs at each size above 0; each row is measured over RUNS (default
# 5) starts, and the table gives its median with the lowest and highest
# in brackets.
#
# Every row shows:
#   stop     the GUI thread's longest stop from the request until the
#            program settled: a ping over the request socket every PING_MS
#            (default 100; tools/ping-program.py) and the longest wait for
#            its answer. It reads up to one interval short; a smaller
#            PING_MS sharpens it.
#   handler  the longest event handler or redraw the debug log timed in the
#            same span (it logs those of 50 ms or more: "<50" when none);
#            "-" for the sort and print rows, whose handlers run inside the
#            loop of a menu or of the print dialog, which the log times only
#            as a whole, waiting for the person included. For options, the
#            dialog's own "Opening ... took" line.
#   done     seconds from the request to its outcome: on disk (import,
#            delete, edit, add: the calendar file holds the change), or the
#            window shown (options, print, preview; for the manager, its
#            rows shown, which come after the window at 100,000); for idle the
#            CPU share.
#   bench    the benchmark of that work at that size, median of its
#            repetitions, in ms (a range when it has several cases); "-"
#            when none exists or the benchmark library is not installed.
#            BENCH=0 leaves them out.
# The idle row's starts stay open, idle, until the last start of that size
# has been used, and are measured together: five minutes of idling one
# after another would make the run too long. The instances left idle cost
# the ones measured meanwhile well under one per cent of one core each.
#
# The start table (ROWS=start), one start per size:
#   "window" and "loaded" count from the process's start (taken just before
#   it is started) to the month window shown and to the last calendar in;
#   "load" is the calendars' load itself: its wall time and its own CPU, that
#   of the threads that parse the file and of the GUI thread's slices that
#   hand the items to the store (flushes included); "process" the CPU of
#   every thread of the process over the same span, which counts what runs
#   beside the load at the start (the windows' first drawing, fonts, sound,
#   the toolkit's threads); "parse" libical's bare parse of the same text on
#   one thread in a fresh process (the model benchmark's
#   FreshLoadBesideParse, median of five; "-" when the benchmark library is
#   not installed) and "÷" the load's CPU divided by it.
#   "longest block" is the longest the GUI thread stayed in one event
#   handler or one redraw from the month window shown until the program
#   settled, and "from start" the same from the process's start on, the
#   time before the event loop first turns included; "add: block / on disk"
#   is a quick entry sent to the running program: the longest block it
#   caused and the time until the calendar file held it; "first alarms" is
#   the alarm window's first display of the due alarms after the month
#   window, when some are due, with the time its tick kept the GUI thread
#   ("<50" when it was not logged).
#
# BUILD_DIR (default build; relative or absolute), STEPS (month steps of the
# start table, default 11), IDLE_SECONDS (the start table's idle, default
# 30), SETTLE_SECONDS (default 1: how long the log must stay quiet for the
# program to count as settled) and MONTH_WINDOW (the skin's month window,
# default Calendar) change what is measured; SKIP_BUILD=1 measures the
# program as it is built (JOBS limits the parallel jobs of the build
# otherwise), and LOG_DIR keeps each start's debug log there.
#
# The manager's sort button and the print dialog's controls are clicked at
# places taken from their layout at the private display's 96 dpi
# (SORT_BUTTON, TABLE_CHOICE, PREVIEW_BUTTON, PRINT_CLOSE: "x y" from the
# window's top left); a row whose window does not answer as expected is
# shown as "not reached".
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
STEPS=${STEPS:-11}
IDLE_SECONDS=${IDLE_SECONDS:-30}
USED_IDLE_SECONDS=${USED_IDLE_SECONDS:-60}
MONTH_WINDOW=${MONTH_WINDOW:-Calendar}
ROWS=${ROWS:-start import delete edit add options manager search sort print preview idle tasks}
RUNS=${RUNS:-5}
PING_MS=${PING_MS:-100}
IMPORT_ITEMS=${IMPORT_ITEMS:-10000}
SETTLE_SECONDS=${SETTLE_SECONDS:-1}
BENCH=${BENCH:-1}
SORT_BUTTON=${SORT_BUTTON:-396 55}
TABLE_CHOICE=${TABLE_CHOICE:-22 80}
PREVIEW_BUTTON=${PREVIEW_BUTTON:-169 252}
PRINT_CLOSE=${PRINT_CLOSE:-370 252}
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(0 10000 100000)

chosen() { [[ " $ROWS " == *" $1 "* ]]; }

benchmarks=(bench_handlers_write bench_manager_list bench_manager_search bench_manager_print bench_options_open
  bench_model_calendar bench_lists_todo)
if [[ "${SKIP_BUILD:-0}" != 1 ]]; then
  cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}" --target plumetra plumetra_stage_data bench_calendar_file >/dev/null
  if grep -q '^benchmark_DIR:PATH=/' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
    targets=(bench_model_calendar)
    [[ "$BENCH" == 0 ]] || targets=("${benchmarks[@]}")
    cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null
  fi
fi
# BUILD_DIR may be absolute: a second build tree (an older version, say)
# measured beside this one.
case "$BUILD_DIR" in
  /*) built="$BUILD_DIR" ;;
  *) built="$PWD/$BUILD_DIR" ;;
esac
program="$built/stage/plumetra"
writer="$built/tests/model/bench_calendar_file"
parser="$built/tests/model/bench_model_calendar"
pinger="$PWD/tools/ping-program.py"

unset DISPLAY
source tools/xvfb.sh
start_xvfb_if_needed
work=$(mktemp -d /tmp/plumetra-measure-XXXXXX)
results="$work/results"
: > "$results"
# Each start has a runtime folder of its own, which keeps its single-instance
# lock and its requests away from any other running instance.
rundir=
window=
shown=
pid=
ping_pid=
# Starts left idle until their idle row is measured: "pid home rundir".
idle_starts=()
cleanup() {
  [[ -n "$ping_pid" ]] && kill "$ping_pid" 2>/dev/null || true
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  local entry
  for entry in "${idle_starts[@]}"; do kill "${entry%% *}" 2>/dev/null || true; done
  rm -rf "$work"
  [[ -n "${XVFB_PID:-}" ]] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT

now_ms() { date +%s%3N; }

# Sends a request to the running start, as a second start of the program does.
send() { HOME="$home" XDG_RUNTIME_DIR="$rundir" "$program" "$@" >/dev/null 2>&1 || true; }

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

# Lines of the log that show the program at work: the clock's once-a-second
# redraw and the pings' refused connections left out.
busy_lines() { grep -v -e "Clock" -e "measure-ping" "$log" | wc -l; }

# Settled: for SETTLE_SECONDS the log gains nothing but the clock's redraw
# and the pings.
settle() {
  local previous=-1
  while [[ $(busy_lines) -ne $previous ]]; do
    previous=$(busy_lines)
    sleep "$SETTLE_SECONDS"
  done
}

# Asks a running start to end, and makes sure it has: pid, home, runtime
# folder.
quit_start() {
  HOME="$2" XDG_RUNTIME_DIR="$3" "$program" -e "Plumetra_QuitApplication()" >/dev/null 2>&1 || true
  for _ in $(seq 1 200); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

quit() {
  quit_start "$pid" "$home" "$rundir"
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

# libical's bare parse of the benchmark calendar of that size, CPU ms, in a
# process started for it as the program's load is: a second parse in one
# process reuses the memory the first touched.
bare_parse() {
  [[ -x "$parser" && "$1" -gt 0 ]] || { echo -; return; }
  PLUMETRA_BENCH_ITEMS=$1 "$parser" --benchmark_filter='^FreshLoadBesideParse' --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "\"parse_cpu_ms\"") column = i; next }
             column { printf "%.0f", $column }'
}

# The calendar of that many items, written once.
calendar_of() {
  local calendar="$work/calendar-$1.ics"
  if [[ ! -e "$calendar" ]]; then
    if [[ "$1" -gt 0 ]]; then
      "$writer" "$calendar" "$1" >/dev/null
    else
      printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Measure//EN\r\nEND:VCALENDAR\r\n' > "$calendar"
    fi
  fi
  echo "$calendar"
}

# A home folder whose settings a first start wrote and whose default
# calendar holds the calendar of that size, made once per size and copied
# for each start: make_template ITEMS sets `template`.
make_template() {
  template="$work/template-$1"
  if [[ ! -d "$template" ]]; then
    home="$template"
    config="$home/.plumetra2"
    log="$config/plumetra2.log"
    rundir="$work/run-template-$1"
    mkdir -p "$config"
    mkdir -m 0700 "$rundir"
    HOME="$home" XDG_RUNTIME_DIR="$rundir" "$program" --debug >/dev/null 2>&1 &
    pid=$!
    wait_for "Window $MONTH_WINDOW shown" 1 120
    quit
    cp "$(calendar_of "$1")" "$config/Default.ics"
    rm -f "$log"
    # The script functions the rows call that the program's interface does
    # not offer in one call, as a user's own script.
    mkdir -p "$config/scripts"
    cat > "$config/scripts/measure.lua" <<'LUA'
-- Gives the item `uid` the summary `summary`, as an editor's OK does.
function Measure_Edit(uid, summary)
  local text = Plumetra_GetComponent(uid)
  if not text then
    Plumetra_Log("Measure_Edit(): no item " .. uid)
    return
  end
  text = string.gsub(text, "\nSUMMARY[^\r\n]*", "\nSUMMARY:" .. summary, 1)
  Plumetra_UpdateComponent(text)
end

-- Adds a task `uid` with the summary, due early next year, as a new task
-- saved from its editor into the calendar "Default".
function Measure_AddTask(uid, summary)
  Plumetra_CreateComponent("BEGIN:VTODO\r\nUID:" .. uid .. "\r\nSUMMARY:" .. summary ..
    "\r\nDUE:20270105T090000Z\r\nEND:VTODO\r\n", "Default")
  Plumetra_FlushComponents()
end
LUA
  fi
}
# The start table: one start per size.
table_start() {
  printf '%-8s %8s %8s %15s %8s %7s %5s %9s %9s %9s %10s %8s %8s %11s %22s %20s\n' items "window" "loaded" \
    "load wall/CPU" "process" "parse" "÷" "before loop" "step med" "step max" "RSS (MiB)" "idle CPU" "longest" \
    "from start" "add: block / on disk" "first alarms"
  for items in "${sizes[@]}"; do
    make_template "$items"
    home="$work/home-start-$items"
    copy_template
    config="$home/.plumetra2"
    log="$config/plumetra2.log"
    rundir="$work/run-start-$items"
    mkdir -m 0700 "$rundir"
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
    HOME="$home" XDG_RUNTIME_DIR="$rundir" "$program" --debug >/dev/null 2>&1 &
    pid=$!
    wait "$quiet"
    wait_for "Window $MONTH_WINDOW shown" 1 600
    wait_for "Every calendar is in" 1 600
    # Settled: for two seconds the log gains nothing but the clock's
    # once-a-second redraw, as this table has always waited.
    SETTLE_SECONDS=2 settle

    since_launch() { awk -v a="$launched" '{ printf "%.3f", ($1 - a) / 1000 }'; }
    start=$(grep -m1 -- "Window $MONTH_WINDOW shown" "$log" | epoch_ms | since_launch)
    loaded=$(grep -m1 -- "Every calendar is in" "$log" | epoch_ms | since_launch)
    spent=$(sed -n 's/.*Every calendar is in after \([0-9]*\) ms; the load spent \([0-9]*\) ms of CPU.*the process spent \([0-9]*\) ms.*/\1 \2 \3/p' "$log")
    load=$(awk '{ printf "%.3f/%.3f", $1 / 1000, $2 / 1000 }' <<< "$spent")
    process=$(awk '{ printf "%.3f", $3 / 1000 }' <<< "$spent")
    parse=$(bare_parse "$items")
    ratio=-
    if [[ "$parse" != - && -n "$parse" ]]; then
      ratio=$(awk -v p="$parse" -v l="$(awk '{ print $2 }' <<< "$spent")" 'BEGIN { printf "%.2f", (p > 0 ? l / p : 0) }')
      parse=$(awk -v p="$parse" 'BEGIN { printf "%.3f", p / 1000 }')
    fi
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
      send -e "Global_ShowMonth('+1')"
      wait_for "Redrawing all windows took" $((before + 1)) 120
      steps+=("$(grep "Redrawing all windows took" "$log" | sed -n "$((before + 1))p" | sed 's/.*took \([0-9]*\) ms.*/\1/')")
    done
    median=$(printf '%s\n' "${steps[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    max=$(printf '%s\n' "${steps[@]}" | sort -n | tail -1)

    # One quick entry, as a person adds an appointment.
    lines=$(wc -l < "$log")
    calendar_file="$config/Default.ics"
    mark_ms=$(now_ms)
    send -a "Measured entry tomorrow 10:00"
    on_disk=$(wait_file 60 holds "SUMMARY:Measured entry")
    # Until the windows have shown it.
    SETTLE_SECONDS=2 settle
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
    [[ -z "${LOG_DIR:-}" ]] || cp "$log" "$LOG_DIR/plumetra-start-$items.log"

    printf '%-8s %8s %8s %15s %8s %7s %5s %8s ms %6s ms %6s ms %10s %8s %5s ms %8s ms %8s ms / %6s s %20s\n' "$items" \
      "$start" "$loaded" "$load" "$process" "$parse" "$ratio" "${before_loop:-?}" "$median" "$max" "$rss" "$idle" "$block" \
      "$from_start" "$add_block" "$on_disk" "${alarms:--}"
  done
}

# Copies the template to `home`: the settings name the calendar's file by
# its whole path, which then names the copy's.
copy_template() {
  rm -rf "$home"
  cp -a "$template" "$home"
  sed -i "s#$template/#$home/#g" "$home/.plumetra2/"*.ini
}

# Starts the program on a copy of the template of that size and starts
# pinging it once it has settled: launch ITEMS RUN.
launch() {
  make_template "$1"
  home="$work/home-$1-$2"
  copy_template
  config="$home/.plumetra2"
  log="$config/plumetra2.log"
  calendar_file="$config/Default.ics"
  rundir="$work/run-$1-$2"
  mkdir -m 0700 "$rundir"
  HOME="$home" XDG_RUNTIME_DIR="$rundir" "$program" --debug >/dev/null 2>&1 &
  pid=$!
  wait_for "Window $MONTH_WINDOW shown" 1 600
  wait_for "Every calendar is in" 1 600
  settle
  ping_file="$work/ping-$1-$2"
  : > "$ping_file"
  python3 "$pinger" "$rundir/p2-ipc" "$ping_file" "$PING_MS" &
  ping_pid=$!
}

stop_pinging() {
  [[ -z "$ping_pid" ]] && return
  kill "$ping_pid" 2>/dev/null || true
  wait "$ping_pid" 2>/dev/null || true
  ping_pid=
}

# Ends the start, keeping its log in LOG_DIR when asked: finish NAME.
finish() {
  stop_pinging
  quit
  [[ -z "${LOG_DIR:-}" ]] || cp "$log" "$LOG_DIR/plumetra-$1.log"
}

# A row's span begins: the log's length and the time.
begin_row() {
  mark_line=$(wc -l < "$log")
  mark_ms=$(now_ms)
}

# The longest wait of a ping answered since the mark, ms.
ping_stop() {
  awk -v from="$mark_ms" '$1 + $2 >= from && $2 > longest { longest = $2 } END { printf "%.0f", longest }' "$ping_file"
}

# The longest handler or redraw the log timed since the mark, ms; -1 when
# it timed none (the table shows "<50").
log_block() {
  local longest
  longest=$(tail -n +"$((mark_line + 1))" "$log" |
    sed -n 's/.*GUI thread busy \([0-9]*\) ms.*/\1/p; s/.*Redrawing all windows took \([0-9]*\) ms.*/\1/p' |
    sort -n | tail -1)
  echo "${longest:--1}"
}

seconds_since_mark() { awk -v a="$mark_ms" -v b="$(now_ms)" 'BEGIN { printf "%.3f", (b - a) / 1000 }'; }

# One measurement: record ROW ITEMS STOP HANDLER DONE ("x": not reached).
record() { echo "$*" >> "$results"; }

# Waits until the calendar file passes `check` (holds TEXT or lacks TEXT,
# a whole line) and prints the seconds since the mark, or "x" after
# `seconds`. It looks at the file's time and size, not its content, between
# changes: reading 50 MB every few ms would slow the program it measures.
wait_file() {
  local seconds=$1 check=$2 text=$3 seen="" now
  local until=$(($(now_ms) + seconds * 1000))
  while (($(now_ms) < until)); do
    now=$(stat -c '%y %s %i' "$calendar_file" 2>/dev/null || true)
    if [[ "$now" != "$seen" ]]; then
      seen=$now
      if grep -qxF -e "$text" -e "$text"$'\r' "$calendar_file" 2>/dev/null; then
        [[ "$check" == holds ]] && { seconds_since_mark; return; }
      else
        [[ "$check" == lacks ]] && { seconds_since_mark; return; }
      fi
    fi
    sleep 0.02
  done
  echo x
}

# The visible window of the start whose title matches `pattern`, if any.
window_of() { xdotool search --all --pid "$pid" --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }

# Waits for that window to show: sets `window` and `shown`, the seconds
# since the mark, or "x" after `seconds`.
wait_window() {
  local pattern=$1 seconds=$2
  local until=$(($(now_ms) + seconds * 1000))
  shown=x
  while (($(now_ms) < until)); do
    window=$(window_of "$pattern")
    if [[ -n "$window" ]]; then
      shown=$(seconds_since_mark)
      return
    fi
    sleep 0.02
  done
}

# Waits up to 10 s for the window with that title to go.
wait_gone() {
  for _ in $(seq 1 100); do
    [[ -z "$(window_of "$1")" ]] && return 0
    sleep 0.1
  done
  return 1
}

# Keys to that window, as typed: the window gets the focus first.
press() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers "${@:2}"
}

# A left click at "x y" from that window's top left.
click_at() {
  local x y
  read -r x y <<< "$2"
  xdotool mousemove --window "$1" "$x" "$y" click 1
}

# Two items of the calendar that stand alone (no rule, no moved occurrence)
# with plain UIDs, for the delete and the edit: sets `plain_uids`.
pick_plain_uids() {
  mapfile -t plain_uids < <(tr -d '\r' < "$1" | awk '
    /^BEGIN:VEVENT/ { inside = 1; uid = ""; plain = 1; next }
    inside && /^(RRULE|RDATE|RECURRENCE-ID)/ { plain = 0 }
    inside && /^UID:/ { uid = substr($0, 5) }
    /^END:VEVENT/ { inside = 0; if (plain && uid ~ /^[A-Za-z0-9@._-]+$/) found[++n] = uid }
    END { if (n) { print found[int(n / 2)]; print found[int(n / 2) + 1] } }')
}

# Three tasks of the calendar that stand alone (no rule, no parent and no
# sub-task, not completed) with plain UIDs, for the task rows: sets
# `plain_tasks`.
pick_plain_tasks() {
  mapfile -t plain_tasks < <(tr -d '\r' < "$1" | awk '
    /^BEGIN:VTODO/ { inside = 1; uid = ""; plain = 1; next }
    inside && /^(RRULE|RDATE|RECURRENCE-ID|RELATED-TO|STATUS:COMPLETED)/ { plain = 0 }
    /^RELATED-TO:/ { parent[substr($0, 12)] = 1 }
    inside && /^UID:/ { uid = substr($0, 5) }
    /^END:VTODO/ { inside = 0; if (plain && uid ~ /^[A-Za-z0-9@._-]+$/) found[++n] = uid }
    END {
      for (i = int(n / 2); i <= n && shown < 3; i++) if (!(found[i] in parent)) { print found[i]; shown++ }
    }')
}

# One task changed at a time at each size, RUNS starts each: delete, edit,
# completion and a new task, as the task rows describe.
row_tasks() {
  local run outcome
  for items in "${sizes[@]}"; do
    [[ "$items" -gt 0 ]] || continue
    make_template "$items"
    pick_plain_tasks "$template/.plumetra2/Default.ics"
    if ((${#plain_tasks[@]} < 3)); then
      echo "Fewer than three plain tasks at $items items: no task rows" >&2
      continue
    fi
    for run in $(seq 1 "$RUNS"); do
      echo "Measuring the task rows at $items items, start $run of $RUNS" >&2
      launch "$items" "tasks-$run"
      begin_row
      send -e "Plumetra_DeleteComponent('${plain_tasks[0]}')"
      outcome=$(wait_file 120 lacks "UID:${plain_tasks[0]}")
      settle
      record taskdelete "$items" "$(ping_stop)" "$(log_block)" "$outcome"

      begin_row
      send -e "Measure_Edit('${plain_tasks[1]}', 'Measured task edit $run')"
      outcome=$(wait_file 120 holds "SUMMARY:Measured task edit $run")
      settle
      record taskedit "$items" "$(ping_stop)" "$(log_block)" "$outcome"

      begin_row
      send -e "Plumetra_SetTaskStatus('${plain_tasks[2]}', 'COMPLETED')"
      settle
      record taskdone "$items" "$(ping_stop)" "$(log_block)" -

      begin_row
      send -e "Measure_AddTask('measured-task-$run@measure', 'Measured new task $run')"
      outcome=$(wait_file 120 holds "SUMMARY:Measured new task $run")
      settle
      record taskadd "$items" "$(ping_stop)" "$(log_block)" "$outcome"
      finish "tasks-$items-$run"
    done
  done
}

# The import of IMPORT_ITEMS items into an empty calendar, as `-I` hands a
# file to the running program.
row_import() {
  local run file last outcome
  file="$work/import-$IMPORT_ITEMS.ics"
  "$writer" "$file" "$IMPORT_ITEMS" >/dev/null
  last=$(tr -d '\r' < "$file" | sed -n 's/^UID://p' | tail -1)
  for run in $(seq 1 "$RUNS"); do
    echo "Measuring the import, start $run of $RUNS" >&2
    launch 0 "import-$run"
    begin_row
    send --quiet -I "$file"
    outcome=$(wait_file 600 holds "UID:$last")
    settle
    record import "$IMPORT_ITEMS" "$(ping_stop)" "$(log_block)" "$outcome"
    finish "import-$run"
  done
}

row_delete() {
  begin_row
  send -e "Plumetra_DeleteComponent('${plain_uids[0]}')"

  outcome=$(wait_file 120 lacks "UID:${plain_uids[0]}")
  settle
  record delete "$items" "$(ping_stop)" "$(log_block)" "$outcome"
}

row_edit() {
  local summary="Measured edit $1" outcome
  begin_row
  send -e "Measure_Edit('${plain_uids[1]}', '$summary')"
  outcome=$(wait_file 120 holds "SUMMARY:$summary")
  settle
  [[ "$2" == measured ]] && record edit "$items" "$(ping_stop)" "$(log_block)" "$outcome"
  return 0
}

row_add() {

  begin_row
  send -a "Measured entry tomorrow 10:00"
  outcome=$(wait_file 120 holds "SUMMARY:Measured entry")
  settle
  record add "$items" "$(ping_stop)" "$(log_block)" "$outcome"
}

row_options() {
  local opening
  begin_row
  send -e "Plumetra_OpenDialog('Options')"
  wait_window "^Options" 120
  settle
  opening=$(tail -n +"$((mark_line + 1))" "$log" | sed -n 's/.*Opening the options dialog took \([0-9]*\) ms.*/\1/p' |
    tail -1)
  record options "$items" "$(ping_stop)" "${opening:-x}" "$shown"
  [[ -n "$window" ]] && press "$window" Escape
  wait_gone "^Options" || echo "The options dialog did not close" >&2
}

# Opens the manager, measured or not: sets `manager`.
open_manager() {

  begin_row
  send -e "Plumetra_OpenDialog('Manager')"
  wait_window "^Manager" 120
  manager=$window
  settle
  # A large store's rows come after the window: "done" is when they show.
  local rows_at
  rows_at=$(tail -n +"$((mark_line + 1))" "$log" | grep "The manager's [0-9]* rows are shown" | tail -1 | epoch_ms || true)
  [[ -n "$rows_at" && "$shown" != x ]] &&
    shown=$(awk -v a="$mark_ms" -v b="$rows_at" -v s="$shown" 'BEGIN { r = (b - a) / 1000; printf "%.3f", (r > s ? r : s) }')
  [[ "$1" == measured ]] && record manager "$items" "$(ping_stop)" "$(log_block)" "$shown"
  return 0
}

close_manager() {
  [[ -z "$manager" ]] && return
  press "$manager" alt+f
  sleep 0.3
  xdotool key Up Return
  wait_gone "^Manager" || echo "The manager did not close" >&2
  settle
}

# A keystroke in the search field, which holds the focus when the manager
# opens: the "g" of "meeting" as the search benchmark types it. The field
# is emptied again for the rows after.
row_search() {
  press "$manager" m e e t i n
  settle
  begin_row
  press "$manager" g
  settle
  record search "$items" "$(ping_stop)" "$(log_block)" -
  press "$manager" ctrl+a BackSpace
  settle
}

# The sort button's menu, "Summary" chosen by keys: a sort that reads
# every row's text.
row_sort() {
  click_at "$manager" "$SORT_BUTTON"
  wait_window "^plumetra$" 10
  if [[ "$shown" == x ]]; then
    record sort "$items" x - -
    return
  fi
  begin_row
  xdotool key Down Down Down Return
  settle
  record sort "$items" "$(ping_stop)" - -
}

# File > Print... in the manager, measured or not: sets `print_dialog`.
row_print() {

  begin_row
  press "$manager" alt+f
  xdotool key Down Down Return
  wait_window "^Print items" 120
  print_dialog=$window
  settle
  [[ "$1" == measured ]] && record print "$items" "$(ping_stop)" - "$shown"
  return 0
}

# The calendar table of the current month previewed.
row_preview() {

  click_at "$print_dialog" "$TABLE_CHOICE"
  settle
  begin_row
  click_at "$print_dialog" "$PREVIEW_BUTTON"
  wait_window "Preview$" 300
  settle
  record preview "$items" "$(ping_stop)" - "$shown"
  [[ -n "$window" ]] && press "$window" Escape
  wait_gone "Preview$" || echo "The print preview did not close" >&2
}

close_print() {
  [[ -z "$print_dialog" ]] && return
  click_at "$print_dialog" "$PRINT_CLOSE"
  wait_gone "^Print items" || echo "The print dialog did not close" >&2
  print_dialog=
  settle
}

# One start of the program at that size through every chosen row; a start
# kept for the idle row stays open.
session() {
  local run=$1 manager_rows=0 row
  echo "Measuring at $items items, start $run of $RUNS" >&2
  launch "$items" "$run"
  chosen delete && row_delete
  chosen edit && row_edit "$run" measured
  chosen add && row_add
  chosen options && row_options
  for row in manager search sort print preview; do chosen "$row" && manager_rows=1; done
  if ((manager_rows)) || chosen idle; then
    manager=
    print_dialog=
    open_manager "$(chosen manager && echo measured || echo used)"
    chosen search && row_search
    chosen sort && row_sort
    if chosen print || chosen preview; then
      row_print "$(chosen print && echo measured || echo used)"
      chosen preview && row_preview
      close_print
    fi
    close_manager
  fi
  if ! chosen idle; then
    finish "$items-$run"
    return
  fi
  # The rest of the use before the idle: a month step and an edit.
  send -e "Global_ShowMonth('+1')"
  settle
  chosen edit || row_edit "idle-$run" used
  stop_pinging
  idle_starts+=("$pid $home $rundir $log")
  pid=
}

# The CPU of every start left idle, over the same USED_IDLE_SECONDS.
measure_idle() {
  local entry start_pid start_home start_rundir start_log
  local -a ticks=()
  echo "Measuring ${#idle_starts[@]} starts at $items items idle for $USED_IDLE_SECONDS s" >&2
  sleep 2
  for entry in "${idle_starts[@]}"; do ticks+=("$(cpu_ticks "${entry%% *}")"); done
  sleep "$USED_IDLE_SECONDS"
  local i=0
  for entry in "${idle_starts[@]}"; do
    read -r start_pid start_home start_rundir start_log <<< "$entry"
    record idle "$items" - - "$(awk -v a="${ticks[$i]}" -v b="$(cpu_ticks "$start_pid")" -v hz="$(getconf CLK_TCK)" \
      -v s="$USED_IDLE_SECONDS" 'BEGIN { printf "%.2f%%", (b - a) / hz / s * 100 }')"
    quit_start "$start_pid" "$start_home" "$start_rundir"
    [[ -z "${LOG_DIR:-}" ]] || cp "$start_log" "$LOG_DIR/plumetra-$items-idle-$i.log"
    i=$((i + 1))
  done
  idle_starts=()
}

rows_at_sizes() {
  local row any=0
  for row in delete edit add options manager search sort print preview idle; do chosen "$row" && any=1; done
  ((any)) || return 0
  for items in "${sizes[@]}"; do
    [[ "$items" -gt 0 ]] || continue
    make_template "$items"
    pick_plain_uids "$template/.plumetra2/Default.ics"
    for run in $(seq 1 "$RUNS"); do session "$run"; done
    ((${#idle_starts[@]} == 0)) || measure_idle
  done
}

# The benchmark of a row: "binary filter". An edit and a quick entry are
# both one item saved into the calendar's file.
bench_of() {
  case "$1" in
    import) echo "bench_handlers_write ^ImportTenThousand$" ;;
    delete) echo "bench_handlers_write ^RemoveOneItem$" ;;
    edit | add) echo "bench_handlers_write ^SaveOneItem$" ;;
    options) echo "bench_options_open ^Open/Open/" ;;
    manager) echo "bench_manager_list ^Open/" ;;
    search) echo "bench_manager_search ^Keystroke/" ;;
    sort) echo "bench_manager_list ^Sort/" ;;
    print) echo "bench_manager_print ^OpenDialog$" ;;
    preview) echo "bench_manager_print ^PreviewMonth$" ;;
    tasks | taskdelete | taskedit | taskdone | taskadd) echo "bench_lists_todo ^Changed$" ;;
  esac
}

# The median real time of each case of that benchmark matching the filter,
# in ms, as "a" or "lowest–highest": bench_figure ROW ITEMS. Each binary
# runs once per size, its cases for every chosen row at once.
bench_figure() {
  local entry binary filter path output
  entry=$(bench_of "$1")
  [[ "$BENCH" != 0 && -n "$entry" ]] || { echo -; return; }
  read -r binary filter <<< "$entry"
  path=$(find "$built/tests" -name "$binary" -type f -perm -u+x 2>/dev/null | head -1)
  [[ -n "$path" ]] || { echo -; return; }
  output="$work/bench-$binary-$2.csv"
  if [[ ! -e "$output" ]]; then
    local row filters=()
    for row in $ROWS; do
      local other
      other=$(bench_of "$row")
      [[ "${other%% *}" == "$binary" ]] && filters+=("${other#* }")
    done
    local joined
    joined=$(IFS='|'; echo "${filters[*]}")
    echo "Running $binary at $2 items" >&2
    PLUMETRA_BENCH_ITEMS=$2 "$path" --benchmark_filter="$joined" --benchmark_repetitions=3 \
      --benchmark_report_aggregates_only=true --benchmark_format=csv > "$output" 2>/dev/null || true
  fi
  awk -F, -v filter="$filter" '
    { name = $1; gsub(/"/, "", name) }
    name ~ /_median$/ {
      sub(/_median$/, "", name)
      if (name !~ filter) next
      scale = $5 == "us" ? 0.001 : $5 == "ns" ? 0.000001 : $5 == "s" ? 1000 : 1
      v = $3 * scale
      if (!n++ || v < low) low = v
      if (n == 1 || v > high) high = v
    }
    END {
      if (!n) print "-"
      else if (high - low < 0.5) printf "%.0f\n", low
      else printf "%.0f–%.0f\n", low, high
    }' "$output"
}

# "median [lowest–highest]" of one column of a row's records; -1 shows as
# "<50", and "x" (not reached) counts apart.
summary_of() {
  local row=$1 items=$2 column=$3
  awk -v row="$row" -v items="$items" -v column="$column" '
    $1 == row && $2 == items {
      v = $column
      if (v == "x") { missed++; next }
      if (v == "-") { none++; next }
      percent = sub(/%$/, "", v)
      values[++n] = v + 0
    }
    function show(v) { return percent ? sprintf("%.2f%%", v) : v == -1 ? "<50" : v == int(v) ? sprintf("%d", v) : sprintf("%.3f", v) }
    END {
      if (!n) { print (missed ? "not reached" : "-"); exit }
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (values[j] < values[i]) { t = values[i]; values[i] = values[j]; values[j] = t }
      text = show(values[int((n + 1) / 2)])
      if (n > 1) text = text " [" show(values[1]) "–" show(values[n]) "]"
      if (missed) text = text " (" missed " not reached)"
      print text
    }' "$results"
}

print_rows() {
  local row items table
  [[ -s "$results" ]] || return 0
  # Made whole before it is shown: the benchmarks run on the way.
  table=$(printf '%-10s %8s %6s %-24s %-24s %-26s %s\n' work items starts "stop (ping), ms" "handler (log), ms" \
    "done, s (idle: CPU)" "bench, ms"
  for row in $(awk '!seen[$1]++ { print $1 }' "$results"); do
    for items in $(awk -v row="$row" '$1 == row { print $2 }' "$results" | sort -un); do
      printf '%-10s %8s %6s %-24s %-24s %-26s %s\n' "$row" "$items" \
        "$(awk -v row="$row" -v items="$items" '$1 == row && $2 == items { n++ } END { print n + 0 }' "$results")" \
        "$(summary_of "$row" "$items" 3)" "$(summary_of "$row" "$items" 4)" "$(summary_of "$row" "$items" 5)" \
        "$(bench_figure "$row" "$items")"
    done
  done)
  echo
  echo "$table"
}

# A row of one's own: a function that appends "ROW ITEMS STOP HANDLER DONE"
# lines to $results (record) from starts of its own (launch, begin_row,
# ping_stop, log_block, finish), called here before the table is printed;
# bench_of names its benchmark.
chosen start && table_start
chosen import && row_import
rows_at_sizes
chosen tasks && row_tasks
print_rows
