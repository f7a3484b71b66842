#!/usr/bin/env bash
# The whole suite live in the Halvorn window, beside the same window with only
# the imaging sonar, in the same run: the suite's run (scripts/demo: its
# project, window geometry, simulators and pseudo-terminals) with every
# simulator at its own rate (the camera on the program's test pattern) and the
# imaging sonar at 512 beams x 2,500 range lines and 20 pings/s, in a private
# network namespace on a private 1600 x 1000 X server. The window runs with
# its ping trace on (HALVORN_PING_TRACE) and does not record. The two cases alternate, round by
# round. With --lines the imaging sonar pings that many range lines instead
# (a list, as 2500,3617, runs both cases at each size in every round, so that
# the sizes sit side by side). Over the measured pings each reports the pings the back end received
# and those the window showed, each ping's latency from its last datagram to
# the swap that shows it, the GUI thread's CPU time and the whole process's
# CPU time and memory (resident at the end, and its peak). In the suite's
# case the settling pings count from the moment the window holds every
# serial port open.
#
# The software rasteriser compiles a shader for each new drawing state the
# first time a view draws with it, 30-200 ms on the GUI thread each, and keeps
# what it compiled in its cache folder for the next start. A crew's window
# meets these once, on its first start on a machine; a run with an empty
# cache meets them in its measured pings, some views' first drawings falling
# 10-30 s into the run. So the runs share one shader cache, filled by a first
# start of the suite before the rounds, whose figures are printed as the first
# start's (at most 1,200 measured pings, a minute: every view has drawn by
# then); --cold-shaders gives every run an empty one instead.
#
#   bench/mainwindow/suite-performance-bench.sh [options]
#     --build DIR      build folder (default build/release)
#     --pings N        measured pings (default 600)
#     --settle N       pings before the measured ones (default 100)
#     --rounds N       rounds of both cases (default 3)
#     --lines N[,N...] the imaging sonar's range lines, one size or several
#                      (default 2500; the back end keeps a ping's first 2,500)
#     --window FILE    the window program (default the build's Halvorn), to set
#                      two builds of it side by side
#     --cold-shaders   give every run an empty shader cache (see below)
#     --keep DIR       keep each run's folder (logs, trace, a screenshot of the
#                      window after the measured pings) in DIR
#     --stills N       still OpenGL views beside the bare widget's second run
#                      (default 7, see below)
#     --stretch MS     the GUI watchdog's work-stretch limit (default 50): every
#                      stretch the GUI thread spends away from its event loop
#                      longer than this is counted, the longest printed with
#                      the stacks they ran in
#     --busy N         N busy loops beside every run (default 0; the loaded
#                      goal is 2 x nproc)
#     --busy-apart     the busy loops in a session of their own, as jobs started
#                      from another terminal are: where the kernel shares the
#                      processors between sessions
#                      (/proc/sys/kernel/sched_autogroup_enabled), the loops
#                      then compete with the window's session as one, not as
#                      that many more threads of it
#     --no-bare        leave out the bare widget's pair
#     --suite-only     leave out the sonar alone (its p99 beside the suite's is
#                      then not printed)
#     --malloc-pair    each round runs the suite a second time with the C
#                      library's allocator told to keep its freed memory
#                      (trim threshold 256 MB, mmap threshold 64 MB, top pad
#                      16 MB), printed beside the default run
#
# Each run also prints, over its measured pings: the GUI thread's stretches
# of work, the ping-to-screen p99 in each fifth of the measured time (its
# trend), the resident memory at the start and the end of the measured pings
# and its growth, and the time the window took to close once asked (SIGTERM).
# Goals, printed met or MISSED: no stretch over 50 ms, a p99 under 50 ms and
# the GUI thread under 40 % of a core in the suite, every case closing within
# 5 s; with busy loops, no stretch over 100 ms, a p99 under 500 ms, memory
# growth under 5 %.
#
# Each round also runs the live-sonar bench's bare OpenGL widget
# (gl_swap_reference, where the build has it) in a window of the suite's size
# twice: beside a plain panel, and beside N OpenGL views that paint once and
# never change. Qt composes every OpenGL view of a widget window at each of
# its frames, and on this machine's software rasteriser that composition is
# work for the processors: the ratio of the two p99s is what the platform
# itself adds for showing more OpenGL views, with none of them drawing. The
# suite's window shows more than seven beside the imaging sonar's (the two
# charts, the 3-D scene and the 3-D sonar, the attitude, altimeter,
# profiler, scanning sonar and vehicle views), most of them larger than the
# still views, and they do draw, so the default is a floor, not the suite.
# Both print the bare widget's GUI-thread stretches away from its event loop
# (a 5 ms heartbeat), beside the same busy loops as the suite with --busy:
# the floor under the suite's stretches on this platform.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$ROOT/build/release" PINGS=600 SETTLE=100 ROUNDS=3 KEEP="" WINDOW_PROGRAM="" INSIDE=0 LINES_LIST=2500 COLD_SHADERS=0 STILLS=7 BUSY_APART=0 SUITE_ONLY=0
STRETCH=50 BUSY=0 BARE=1 MALLOC_PAIR=0
ARGS=("$@")
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD="$2"; shift 2 ;;
    --pings) PINGS="$2"; shift 2 ;;
    --settle) SETTLE="$2"; shift 2 ;;
    --rounds) ROUNDS="$2"; shift 2 ;;
    --lines) LINES_LIST="$2"; shift 2 ;;
    --keep) KEEP="$2"; shift 2 ;;
    --window) WINDOW_PROGRAM="$2"; shift 2 ;;
    --cold-shaders) COLD_SHADERS=1; shift ;;
    --stills) STILLS="$2"; shift 2 ;;
    --stretch) STRETCH="$2"; shift 2 ;;
    --busy) BUSY="$2"; shift 2 ;;
    --busy-apart) BUSY_APART=1; shift ;;
    --no-bare) BARE=0; shift ;;
    --suite-only) SUITE_ONLY=1; shift ;;
    --malloc-pair) MALLOC_PAIR=1; shift ;;
    --inside) INSIDE=1; shift ;;   # already in the namespace, on the X server
    *) echo "suite-performance-bench: unknown argument $1" >&2; exit 2 ;;
  esac
done
case "$STILLS" in ''|*[!0-9]*) echo "suite-performance-bench: --stills takes a count, 1-16" >&2; exit 2 ;; esac
case "$STRETCH$BUSY" in *[!0-9]*) echo "suite-performance-bench: --stretch and --busy take numbers" >&2; exit 2 ;; esac
if [ "$STILLS" -lt 1 ] || [ "$STILLS" -gt 16 ]; then echo "suite-performance-bench: --stills is 1-16" >&2; exit 2; fi
IFS=, read -r -a SIZES <<<"$LINES_LIST"
for lines in "${SIZES[@]}"; do
  case "$lines" in
    ''|*[!0-9]*) echo "suite-performance-bench: --lines takes range lines, as 2500 or 2500,3617" >&2; exit 2 ;;
  esac
  if [ "$lines" -lt 1 ] || [ "$lines" -gt 8192 ]; then
    echo "suite-performance-bench: --lines $lines is out of 1-8192" >&2; exit 2
  fi
done
if [ "$INSIDE" = 0 ]; then
  export HALVORN_XVFB_SCREEN=1600x1000x24
  exec "$ROOT/tests/support/in-netns.sh" "$ROOT/halvorn/application/testsupport/run-in-xvfb.sh" \
    bash "$0" --inside "${ARGS[@]}"
fi

BIN="$BUILD"
REPORT="$BIN/tools/pingtrace/ping-trace-report"
WINDOW="${WINDOW_PROGRAM:-$BIN/halvorn/mainwindow/Halvorn}"
for program in "$REPORT" "$WINDOW" "$BIN/tools/sonarsim/sonarsim" "$BIN/tools/nmeasim/nmeasim" \
    "$BIN/tools/ahrssim/ahrssim-run" "$BIN/tools/depthsim/depthsim-run" "$BIN/tools/altimetersim/altimetersim-run" \
    "$BIN/tools/kestrelsim/kestrelsim-run" "$BIN/tools/bathysim/bathysim-run" \
    "$BIN/tools/scanheadsim/scanheadsim-run" "$BIN/tools/navhubsim/navhubsim"; do
  [ -x "$program" ] || { echo "suite-performance-bench: $program is not built" >&2; exit 2; }
done
TICKS="$(getconf CLK_TCK)"
FIRST_START_PINGS=1200
RATE=20
# The imaging sonar's options at a size of range lines.
sonar_options() { SONAR=(--ping-rate "$RATE" --ping-beams 512 --ping-lines "$1" --fixed-geometry); }
sonar_options "${SIZES[0]}"
DEADLINE_S=$(( (SETTLE + PINGS) / RATE * 4 + 240 ))
# The simulators outlive the window's run.
SECONDS_TO_RUN=$(( DEADLINE_S + 60 ))
LIFETIME=$SECONDS_TO_RUN

WORK="$(mktemp -d)"
pids=()
simulators=()
quit_fds=()
stop_simulators() {
  local fd pid
  for fd in "${quit_fds[@]}"; do eval "exec $fd>&-"; done
  quit_fds=()
  for pid in "${simulators[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${simulators[@]}"; do wait "$pid" 2>/dev/null || true; done
  simulators=()
}
cleanup() {
  stop_busy 2>/dev/null || true
  stop_simulators
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "$KEEP" ]; then mkdir -p "$KEEP" && cp -r "$WORK"/. "$KEEP"/; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
# shellcheck source=../../scripts/demo/suite-simulators.sh
. "$ROOT/scripts/demo/suite-simulators.sh"

BENCH_NAME=suite-performance-bench
. "$ROOT/bench/mainwindow/ping-trace-wait.sh"
. "$ROOT/bench/mainwindow/gui-stretches.sh"

# Busy loops beside the runs, ended with the bench.
busy_pids=() busy_group=""
start_busy() {
  local k
  if [ "$BUSY_APART" = 1 ]; then
    # One session, its own process group, holding every loop: killed as a group.
    setsid bash -c 'for k in $(seq 1 "$1"); do ( while :; do :; done ) & done; wait' busy "$BUSY" &
    busy_group=$!
    return
  fi
  for k in $(seq 1 "$BUSY"); do
    ( while :; do :; done ) &
    busy_pids+=($!)
  done
}
stop_busy() {
  local pid
  if [ -n "$busy_group" ]; then
    kill -- "-$busy_group" 2>/dev/null || true
    wait "$busy_group" 2>/dev/null || true
    busy_group=""
  fi
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy_pids=()
}

# utime + stime, clock ticks, of /proc/<path>/stat (the name field may hold spaces).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
memory_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

# One run of a case (suite or sonar) at the size sonar_options set: prints "name value" lines.
run() {
  local mode="$1" allocator=() pings="$PINGS"
  # The first start fills the shader cache: a minute of pings draws every view.
  if [ "$2" = first-start ] && [ "$pings" -gt "$FIRST_START_PINGS" ]; then pings="$FIRST_START_PINGS"; fi
  RUN="$WORK/$mode-$2"
  # The suite with the allocator keeping what it frees: no trimming of the
  # heap's top, frame-sized blocks from the heap instead of mappings of their own.
  if [ "$mode" = suite-malloc ]; then
    mode=suite
    allocator=(MALLOC_TRIM_THRESHOLD_=268435456 MALLOC_MMAP_THRESHOLD_=67108864 MALLOC_TOP_PAD_=16777216)
  fi
  mkdir -p "$RUN/home" "$RUN/config/Vellmora" "$RUN/data" "$RUN/cache" "$RUN/runtime" "$RUN/tmp"
  chmod 700 "$RUN/runtime"
  printf '[app_data]\nlog_on_startup=false\ndefault_folder=%s\ndata_format=0\n' "$RUN/recording" \
    >"$RUN/config/Vellmora/Halvorn.conf"
  bash "$ROOT/scripts/demo/suite-folder.sh" "$RUN"
  local args=()
  if [ "$mode" = suite ]; then
    start_suite_simulators full "${SONAR[@]}"
    args=(--PH2)
  else
    # The imaging sonar alone (type 14, id 100), in the same window.
    cat >"$RUN/data/Vellmora/Halvorn/default.nrp" <<'EOF'
<?xml version="1.0" encoding="utf-8"?>
<project>
    <application>
        <version>1</version>
    </application>
    <devices>
        <device>
            <type>14</type>
            <id>100</id>
            <label>Simulated sonar</label>
            <enabled>true</enabled>
            <online>true</online>
        </device>
    </devices>
</project>
EOF
    : >"$RUN/comports.conf"
    "$BIN/tools/sonarsim/sonarsim" --ids 100 --model 30 --interval-ms 500 "${SONAR[@]}" --ping-pattern checks \
      --ping-transducer-bit 0 --run-time "$LIFETIME" >"$RUN/sonarsim.log" 2>&1 &
    pids+=($!)
    simulators+=($!)
  fi
  local trace="$RUN/ping-trace.txt"
  : >"$trace"
  env "${allocator[@]}" HALVORN_COMPORT_MAP="$RUN/comports.conf" HALVORN_SONAR3D_TEST_POINTS=1 HALVORN_CAMERA_TEST_PATTERN=ball HOME="$RUN/home" \
    XDG_CONFIG_HOME="$RUN/config" XDG_DATA_HOME="$RUN/data" XDG_CACHE_HOME="$RUN/cache" MESA_SHADER_CACHE_DIR="${SHADER_CACHE:-$RUN/cache/mesa_shader_cache}" XDG_RUNTIME_DIR="$RUN/runtime" \
    TMPDIR="$RUN/tmp" HALVORN_PING_TRACE="$trace" HALVORN_GUI_WATCHDOG="5,10000,$STRETCH" \
    "$WINDOW" "${args[@]}" >"$RUN/window.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  local started; started="$(date +%s)"
  # The suite's serial devices open over the first 10-30 s, each then
  # starting its readings, first drawings and panels: the settling pings
  # count from the moment the window holds every serial port open.
  local settled_from=0
  if [ "$mode" = suite ]; then
    until serial_ports_open "$pid"; do
      kill -0 "$pid" 2>/dev/null || { echo "$BENCH_NAME: the program ended early" >&2; return 1; }
      if [ $(( $(date +%s) - started )) -gt 120 ]; then echo "$BENCH_NAME: the serial ports were not open in 120 s" >&2; return 1; fi
      sleep 0.1
    done
    settled_from="$(count received "$trace")"
    echo "ports_open_s $(( $(date +%s) - started ))"
  fi
  wait_for received $(( settled_from + SETTLE )) "$trace" "$pid" "$started"
  wait_for shown 1 "$trace" "$pid" "$started"
  local before; before="$(count received "$trace")"
  local tid; tid="$(grep "^shown " "$trace" | tail -n 1 | awk '{ print $4 }')"
  local from thread0 process0
  from="$("$REPORT" now)"; thread0="$(cpu_ticks "$pid/task/$tid")"; process0="$(cpu_ticks "$pid")"
  local rss0 log_from
  rss0="$(memory_kb "$pid" VmRSS)"
  log_from=$(( $(wc -l <"$RUN/window.log") + 1 ))
  wait_for received $(( before + pings )) "$trace" "$pid" "$started"
  local to thread1 process1
  to="$("$REPORT" now)"; thread1="$(cpu_ticks "$pid/task/$tid")"; process1="$(cpu_ticks "$pid")"
  wait_for received $(( before + pings + 5 )) "$trace" "$pid" "$started"
  # What the window showed, after the measured pings (kept with --keep).
  ffmpeg -loglevel error -nostdin -f x11grab -video_size 1600x1000 -i "$DISPLAY" -frames:v 1 -y "$RUN/window.png" || true
  local rss peak threads log_to
  rss="$(memory_kb "$pid" VmRSS)" peak="$(memory_kb "$pid" VmHWM)" threads="$(ls "/proc/$pid/task" | wc -l)"
  log_to="$(wc -l <"$RUN/window.log")"
  # How long the window takes to close once asked, as a user's close or the
  # system's stop asks it.
  local asked closed_ms
  asked="$(date +%s%N)"
  kill -TERM "$pid" 2>/dev/null || true
  while kill -0 "$pid" 2>/dev/null; do
    if [ $(( ($(date +%s%N) - asked) / 1000000 )) -gt 120000 ]; then kill -KILL "$pid" 2>/dev/null || true; break; fi
    sleep 0.02
  done
  closed_ms=$(( ($(date +%s%N) - asked) / 1000000 ))
  wait "$pid" 2>/dev/null || true
  stop_simulators
  local status=0
  "$REPORT" summary "$trace" shown "$from" "$to" || status=$?
  local leg
  for leg in "received delivered" "delivered drawn" "drawn shown"; do
    set -- $leg
    "$REPORT" leg "$trace" "$1" "$2" "$from" "$to" | awk -v n="$1_$2" '{ print n "_" $1, $2 }'
  done
  awk -v t0="$thread0" -v t1="$thread1" -v p0="$process0" -v p1="$process1" -v a="$from" -v b="$to" -v hz="$TICKS" \
    'BEGIN { s = (b - a) / 1e9; printf "seconds %.3f\nthread_cpu_percent %.1f\nprocess_cpu_percent %.1f\n", s,
             (t1 - t0) / hz / s * 100, (p1 - p0) / hz / s * 100 }'
  echo "rss_mb $(( rss / 1024 ))"
  echo "rss_start_mb $(( rss0 / 1024 ))"
  echo "close_ms $closed_ms"
  read -r n longest longest_cpu longest_wait longest_own <<<"$(stretch_summary "$RUN/window.log" "$log_from" "$log_to")"
  echo "stretches $n"
  echo "stretch_longest_ms $longest"
  echo "stretch_longest_cpu_ms $longest_cpu"
  echo "stretch_longest_wait_ms $longest_wait"
  echo "stretch_own_longest_ms $longest_own"
  stretch_report "$RUN/window.log" "$log_from" "$log_to" "$WINDOW" 5 >"$RUN/stretches.txt"
  # The p99 over each fifth of the measured time: whether it grows over the run.
  local k fifths="" a b
  for k in 0 1 2 3 4; do
    a=$(( from + (to - from) * k / 5 )) b=$(( from + (to - from) * (k + 1) / 5 ))
    fifths+="$("$REPORT" summary "$trace" shown "$a" "$b" 2>/dev/null | awk '$1 == "p99_ms" { print $2 }'),"
  done
  echo "p99_fifths ${fifths%,}"
  echo "peak_rss_mb $(( peak / 1024 ))"
  echo "threads $threads"
  echo "trace_status $status"
}

value() { [ -s "$2" ] || return 0; awk -v k="$1" '$1 == k { print $2 }' "$2"; }

QUAD="$BIN/bench/mainwindow/gl_swap_reference"
# The bare widget's pair at a size of range lines: prints its two p99s and their ratio.
composition_floor() {
  [ -x "$QUAD" ] || { echo "  (no gl_swap_reference in $BIN: the platform's composition floor is not run)"; return 0; }
  local alone="$WORK/quad-alone-$1.txt" beside="$WORK/quad-stills-$1.txt"
  # A 5 ms heartbeat on the bare widget's GUI thread measures its stretches
  # away from the event loop as the window's watchdog measures the window's.
  "$QUAD" "$PINGS" "$SETTLE" 1 512 "$1" 1600x1000 0 5 >"$alone" 2>"$alone.log" &&
    "$QUAD" "$PINGS" "$SETTLE" 1 512 "$1" 1600x1000 "$STILLS" 5 >"$beside" 2>"$beside.log" ||
    { echo "suite-performance-bench: the bare widget failed (logs kept with --keep)" >&2; return 1; }
  awk -v a="$(value p99_ms "$alone")" -v b="$(value p99_ms "$beside")" -v n="$STILLS" \
      -v ca="$(value process_cpu_percent "$alone")" -v cb="$(value process_cpu_percent "$beside")" \
      -v sa="$(value stretch_longest_ms "$alone")" -v sb="$(value stretch_longest_ms "$beside")" \
      -v fa="$(value stretches_over_50_ms "$alone")" -v fb="$(value stretches_over_50_ms "$beside")" \
      -v ha="$(value stretches_over_100_ms "$alone")" -v hb="$(value stretches_over_100_ms "$beside")" 'BEGIN {
    printf "  bare GL widget, 1600 x 1000 window: p99 %.2f ms beside a panel, %.2f ms beside %d still OpenGL views (ratio %.2f: what composing them adds); process %.1f %% and %.1f %%\n",
           a, b, n, (a > 0 ? b / a : 0), ca, cb
    printf "       its GUI thread away from its loop: longest %.0f ms beside a panel (%d over 50 ms, %d over 100 ms), %.0f ms beside the still views (%d, %d)\n",
           sa, fa, ha, sb, fb, hb
  }'
}

report() {
  local mode="$1" f="$2"
  printf '%-6s received %d pings; showed %d; latency p50 %s ms, p99 %s ms, max %s ms; GUI thread %s %% of a core; process %s %% of a core, %s MB resident (peak %s MB, %s threads); trace %s\n' \
    "$mode" "$(value received "$f")" "$(value reached "$f")" "$(value p50_ms "$f")" "$(value p99_ms "$f")" \
    "$(value max_ms "$f")" "$(value thread_cpu_percent "$f")" "$(value process_cpu_percent "$f")" \
    "$(value rss_mb "$f")" "$(value peak_rss_mb "$f")" "$(value threads "$f")" \
    "$([ "$(value trace_status "$f")" = 0 ] && echo consistent || echo INCONSISTENT)"
  [ -n "$(value ports_open_s "$f")" ] && printf '       every serial port open %s s after the start; the settling pings counted from there\n' "$(value ports_open_s "$f")"
  printf '       GUI thread away from its loop over %s ms: %s stretches (longest %s ms, %s ms of it on a processor, %s ms ready but waiting for one); p99 by fifths of the run: %s ms\n' \
    "$STRETCH" "$(value stretches "$f")" "$(value stretch_longest_ms "$f")" "$(value stretch_longest_cpu_ms "$f")" \
    "$(value stretch_longest_wait_ms "$f")" \
    "$(value p99_fifths "$f")"
  printf '       resident %s MB at the start of the measured pings, %s MB at the end; closed %s ms after it was asked\n' \
    "$(value rss_start_mb "$f")" "$(value rss_mb "$f")" "$(value close_ms "$f")"
  if [ -s "${f%.txt}/stretches.txt" ]; then cat "${f%.txt}/stretches.txt"; fi
  printf '       legs p50/p99 ms: back end and hand-off %s/%s, GUI thread to the paint %s/%s, paint to the swap %s/%s\n' \
    "$(value received_delivered_p50_ms "$f")" "$(value received_delivered_p99_ms "$f")" \
    "$(value delivered_drawn_p50_ms "$f")" "$(value delivered_drawn_p99_ms "$f")" \
    "$(value drawn_shown_p50_ms "$f")" "$(value drawn_shown_p99_ms "$f")"
}

echo "$(uptime)"
failed=0
if [ "$BUSY" -gt 0 ]; then
  echo "$BUSY busy loops beside every run ($(nproc) processors)$([ "$BUSY_APART" = 1 ] && echo ", in a session of their own (the kernel's sharing between sessions: $(cat /proc/sys/kernel/sched_autogroup_enabled 2>/dev/null || echo unknown))")"
  start_busy
fi
echo "imaging sonar 512 beams x ${SIZES[*]} lines at $RATE pings/s; $SETTLE pings to settle, $PINGS measured; $ROUNDS rounds"
SHADER_CACHE=""
if [ "$COLD_SHADERS" = 0 ]; then
  SHADER_CACHE="$WORK/shader-cache"
  mkdir -p "$SHADER_CACHE"
  sonar_options "${SIZES[0]}"
  echo "first start, shader cache empty (not a round), 512 x ${SIZES[0]}"
  f="$WORK/suite-first-start.txt"
  if run suite first-start >"$f"; then report suite "$f"; else echo "suite-performance-bench: the first start failed" >&2; failed=1; fi
else
  echo "every run with an empty shader cache"
fi
for round in $(seq 1 "$ROUNDS"); do
  for lines in "${SIZES[@]}"; do
  sonar_options "$lines"
  echo "round $round, 512 x $lines"
  modes=(sonar suite)
  [ "$SUITE_ONLY" = 1 ] && modes=(suite)
  [ "$MALLOC_PAIR" = 1 ] && modes+=(suite-malloc)
  for mode in "${modes[@]}"; do
    f="$WORK/$mode-$round-$lines.txt"
    run "$mode" "$round-$lines" >"$f" || { echo "suite-performance-bench: the $mode run of round $round at $lines lines failed" >&2; failed=1; continue; }
    report "$mode" "$f"
  done
  s="$WORK/sonar-$round-$lines.txt" u="$WORK/suite-$round-$lines.txt"
  [ -s "$u" ] || continue
  awk -v r="$(value received "$u")" -v sh="$(value reached "$u")" -v up="$(value p99_ms "$u")" -v sp="$(value p99_ms "$s")" \
      -v gui="$(value thread_cpu_percent "$u")" -v busy="$BUSY" -v limit="$STRETCH" \
      -v st="$(value stretches "$u")" -v sl="$(value stretch_longest_ms "$u")" -v so="$(value stretch_own_longest_ms "$u")" \
      -v cu="$(value close_ms "$u")" -v cs="$(value close_ms "$s")" \
      -v r0="$(value rss_start_mb "$u")" -v r1="$(value rss_mb "$u")" 'BEGIN {
    printf "  sonar pings shown:               %d of %d (the rest not drawn: a newer ping came first)\n", sh, r
    if (busy == 0) {
      printf "  no GUI stretch over 50 ms:       %d over %d ms, longest %d ms (%s)\n", st, limit, sl, (sl <= 50 ? "met" : "MISSED")
      printf "  GUI thread under 40 %% of a core: %.1f %% (%s)\n", gui, (gui < 40 ? "met" : "MISSED")
      printf "  p99 under 50 ms:                 %.2f ms (%s)\n", up, (up < 50 ? "met" : "MISSED")
      if (sp == "")
        printf "  p99 within 1.3x the sonar alone: the sonar alone not run (--suite-only)\n"
      else
        printf "  p99 within 1.3x the sonar alone: %.2f ms against %.2f ms (ratio %.2f) (%s)\n", up, sp,
               (sp > 0 ? up / sp : 0), (sp > 0 && up <= 1.3 * sp ? "met" : "MISSED")
    } else {
      printf "  no GUI stretch over 100 ms:      longest %d ms (%s)\n", sl, (sl <= 100 ? "met" : "MISSED")
      printf "  of any stretch, the GUI thread running or ready to run: at most %d ms (the rest it slept, waiting on another thread or process)\n", so
      printf "  p99 under 500 ms:                %.2f ms (%s)\n", up, (up < 500 ? "met" : "MISSED")
      g = (r0 > 0 ? (r1 - r0) * 100 / r0 : 0)
      printf "  memory growth under 5 %%:         %d -> %d MB, %.1f %% (%s)\n", r0, r1, g, (g < 5 ? "met" : "MISSED")
    }
    if (cs == "")
      printf "  closed within 5 s:               suite %d ms (%s)\n", cu, (cu <= 5000 ? "met" : "MISSED")
    else
      printf "  closed within 5 s:               suite %d ms, sonar alone %d ms (%s)\n", cu, cs, (cu <= 5000 && cs <= 5000 ? "met" : "MISSED")
  }'
  m="$WORK/suite-malloc-$round-$lines.txt"
  if [ -s "$m" ]; then
    awk -v up="$(value p99_ms "$u")" -v mp="$(value p99_ms "$m")" -v ug="$(value thread_cpu_percent "$u")" \
        -v mg="$(value thread_cpu_percent "$m")" -v us="$(value stretches "$u")" -v ms="$(value stretches "$m")" 'BEGIN {
      printf "  allocator keeping what it frees: p99 %.2f ms against %.2f ms (ratio %.2f), GUI thread %.1f %% against %.1f %%, stretches %d against %d\n",
             mp, up, (up > 0 ? mp / up : 0), mg, ug, ms, us
    }'
  fi
  if [ "$BARE" = 1 ]; then composition_floor "$lines" || failed=1; fi
  done
done
echo "$(uptime)"
stop_busy
exit "$failed"
