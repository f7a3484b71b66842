#!/usr/bin/env bash
# A live imaging sonar in the Halvorn window, beside the same flow in the
# headless console client: the sonar simulator pings 512 beams x 2,500 range
# lines 20 times a second in a private network namespace; each program runs
# against it on the private X server of the GUI test runner, with its ping
# trace on (HALVORN_PING_TRACE). After the settling pings, over the measured
# pings, it reports the pings the back end received, the pings the window
# showed (first swap of a frame that shows each), the paints, the CPU time
# of the thread that takes the images (the window's GUI thread; the console's
# delivering thread) and of the whole process, and each ping's latency from
# its last datagram to the swap that shows it (to its delivery in the
# console). With --sonars 2 the simulator runs two sonars, both online in
# the window's project and both in its one sonar view, where they sit at the
# same place, so that every frame draws both fans; every figure counts both
# sonars' pings. The window's latency is also split into its legs: to the
# image in the GUI thread (the back end and the hand-off), from there to the
# first paint that draws it (the GUI thread's wait), and from that paint to
# the swap that shows it (the rasteriser, the window's composition and the
# swap); and its process's memory (resident at the end, and its peak).
#
#   bench/mainwindow/live-sonar-bench.sh [options]
#     --build DIR      build folder (default build/release)
#     --pings N        measured pings (default 600)
#     --settle N       pings before the measured ones (default 100)
#     --beams N --lines N --rate N   the simulated sonar (512, 2500, 20)
#     --sonars N       simulated sonars, 1 or 2 (default 1)
#     --only window|console          one of the two runs
#     --check          exit with status 1 unless the traces are consistent
#                      (every ping delivered, shown or painted was received,
#                      none before it was received, none shown twice) and
#                      each run saw the pings of each of its sonars, at
#                      least one in four (the tests of the trace use it)
#     --window FILE    the window program (default the build's Halvorn), to set
#                      two builds of it side by side
#     --keep DIR       keep each run's trace and logs in DIR
#     --reference-window WxH  the size of the bare widget's window (default
#                      1293x829, the program's window as it opens on this
#                      display, which has no window manager to maximise it)
# A bench build also runs a bare OpenGL widget that uploads and draws a new
# image of the same size at the same rate for each sonar (gl_swap_reference):
# the floor of the window's time from the image to its swap on this display,
# and of its process's CPU time for showing them. It runs twice: as a child
# of a window of the program's window's size beside a plain widget panel,
# which Qt composes with the window's other widgets at each frame as it
# composes the program's window (the goals are set against this one), and
# alone on the whole screen, which Qt shows far more cheaply (printed beside
# it).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
REFERENCE_WINDOW=1293x829 BUILD="$ROOT/build/release" PINGS=600 SETTLE=100 BEAMS=512 LINES=2500 RATE=20 ONLY="" CHECK=0 KEEP="" WINDOW_PROGRAM="" INSIDE=0 SONARS=1
ARGS=("$@")
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD="$2"; shift 2 ;;
    --pings) PINGS="$2"; shift 2 ;;
    --settle) SETTLE="$2"; shift 2 ;;
    --beams) BEAMS="$2"; shift 2 ;;
    --lines) LINES="$2"; shift 2 ;;
    --rate) RATE="$2"; shift 2 ;;
    --sonars) SONARS="$2"; shift 2 ;;
    --only) ONLY="$2"; shift 2 ;;
    --check) CHECK=1; shift ;;
    --keep) KEEP="$2"; shift 2 ;;
    --window) WINDOW_PROGRAM="$2"; shift 2 ;;
    --reference-window) REFERENCE_WINDOW="$2"; shift 2 ;;
    --inside) INSIDE=1; shift ;;   # already in the namespace, on the X server
    *) echo "live-sonar-bench: unknown argument $1" >&2; exit 2 ;;
  esac
done
case "$SONARS" in 1|2) ;; *) echo "live-sonar-bench: --sonars is 1 or 2" >&2; exit 2 ;; esac
if [ "$INSIDE" = 0 ]; then
  export HALVORN_XVFB_SCREEN=1920x1080x24
  exec "$ROOT/tests/support/in-netns.sh" "$ROOT/halvorn/application/testsupport/run-in-xvfb.sh" \
    bash "$0" --inside "${ARGS[@]}"
fi

REPORT="$BUILD/tools/pingtrace/ping-trace-report"
SIM="$BUILD/tools/sonarsim/sonarsim"
WINDOW="${WINDOW_PROGRAM:-$BUILD/halvorn/mainwindow/Halvorn}"
CONSOLE="$BUILD/halvorn/console/client/halvorn-console"
# Only in a bench build: the bare OpenGL widget the window's swap is set beside.
QUAD="$BUILD/bench/mainwindow/gl_swap_reference"
for program in "$REPORT" "$SIM" "$WINDOW" "$CONSOLE"; do
  [ -x "$program" ] || { echo "live-sonar-bench: $program is not built" >&2; exit 2; }
done
TICKS="$(getconf CLK_TCK)"
# A run that never gets its pings ends here rather than hanging.
DEADLINE_S=$(( (SETTLE + PINGS) / RATE * 4 + 240 ))

WORK="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "$KEEP" ]; then mkdir -p "$KEEP" && cp -r "$WORK"/. "$KEEP"/; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

BENCH_NAME=live-sonar-bench
. "$ROOT/bench/mainwindow/ping-trace-wait.sh"

# The window's project: the simulated sonars (type 14, ids 100 and up) online.
write_project() {
  local out="$1" n
  {
    sed -n '1,/<devices>/p' "$ROOT/scripts/demo/sonar-online.nrp"
    for n in $(seq 0 $(( SONARS - 1 ))); do
      printf '        <device>\n            <type>14</type>\n            <id>%d</id>\n            <label>Simulated sonar %d</label>\n            <enabled>true</enabled>\n            <online>true</online>\n        </device>\n' \
        $(( 100 + n )) $(( n + 1 ))
    done
    sed -n '/<\/devices>/,$p' "$ROOT/scripts/demo/sonar-online.nrp"
  } >"$out"
}

# kB of /proc/<pid>/status's field (VmRSS, VmHWM).
memory_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

# utime + stime, clock ticks, of /proc/<path>/stat (the name field may hold spaces).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# One run: prints "name value" lines (the trace's summary and the CPU shares).
run() {
  local mode="$1" dir="$WORK/$1"
  mkdir -p "$dir/home" "$dir/config/Vellmora" "$dir/data/Vellmora/Halvorn" "$dir/cache" "$dir/runtime" "$dir/tmp"
  chmod 700 "$dir/runtime"
  local trace="$dir/ping-trace.txt"
  : >"$trace"
  write_project "$dir/data/Vellmora/Halvorn/default.nrp"
  "$SIM" --ids 100 --count "$SONARS" --model 30 --interval-ms 500 --ping-rate "$RATE" --ping-beams "$BEAMS" --ping-lines "$LINES" --fixed-geometry \
    --ping-pattern checks --ping-transducer-bit 0 --run-time $(( DEADLINE_S + 60 )) >"$dir/sonarsim.log" 2>&1 &
  local sim=$!
  pids+=("$sim")
  local stage program
  if [ "$mode" = window ]; then stage=shown program=("$WINDOW"); else
    stage=delivered program=("$CONSOLE" --performance-level 2); fi
  env HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" \
    XDG_RUNTIME_DIR="$dir/runtime" TMPDIR="$dir/tmp" HALVORN_PING_TRACE="$trace" \
    "${program[@]}" >"$dir/program.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  local started; started="$(date +%s)"
  wait_for received "$SETTLE" "$trace" "$pid" "$started"
  wait_for "$stage" 1 "$trace" "$pid" "$started"
  # The measured pings are counted from the first one the program showed or
  # delivered: on a loaded machine that can come after many more than the
  # settling pings were received.
  local before; before="$(count received "$trace")"
  # The thread that takes the images, as the trace names it.
  local tid; tid="$(grep "^$stage " "$trace" | tail -n 1 | awk '{ print $4 }')"
  local from thread0 process0
  from="$("$REPORT" now)"; thread0="$(cpu_ticks "$pid/task/$tid")"; process0="$(cpu_ticks "$pid")"
  wait_for received $(( before + PINGS )) "$trace" "$pid" "$started"
  local to thread1 process1
  to="$("$REPORT" now)"; thread1="$(cpu_ticks "$pid/task/$tid")"; process1="$(cpu_ticks "$pid")"
  # A few pings more, so that the last measured ones can reach the screen.
  wait_for received $(( before + PINGS + 5 )) "$trace" "$pid" "$started"
  local rss peak
  rss="$(memory_kb "$pid" VmRSS)" peak="$(memory_kb "$pid" VmHWM)"
  kill -TERM "$pid" 2>/dev/null || true
  kill -TERM "$sim" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  local status=0
  "$REPORT" summary "$trace" "$stage" "$from" "$to" >"$dir/summary.txt" || status=$?
  cat "$dir/summary.txt"
  # In the window, the part of the latency before the GUI thread has the image.
  if [ "$mode" = window ]; then
    "$REPORT" summary "$trace" delivered "$from" "$to" >"$dir/delivered.txt" || status=$?
    awk '$1 == "p50_ms" || $1 == "p99_ms" { print "delivered_" $1, $2 }' "$dir/delivered.txt"
    local leg
    for leg in "received delivered" "delivered drawn" "drawn shown" "delivered shown"; do
      set -- $leg
      "$REPORT" leg "$trace" "$1" "$2" "$from" "$to" | awk -v n="$1_$2" '{ print n "_" $1, $2 }'
    done
  fi
  echo "rss_mb $(( rss / 1024 ))"
  echo "peak_rss_mb $(( peak / 1024 ))"
  awk -v t0="$thread0" -v t1="$thread1" -v p0="$process0" -v p1="$process1" -v a="$from" -v b="$to" -v hz="$TICKS" \
    'BEGIN { s = (b - a) / 1e9; printf "seconds %.3f\nthread_cpu_percent %.1f\nprocess_cpu_percent %.1f\n", s,
             (t1 - t0) / hz / s * 100, (p1 - p0) / hz / s * 100 }'
  echo "trace_status $status"
}

value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }

modes=(console window)
[ -n "$ONLY" ] && modes=("$ONLY")
echo "$(uptime)"
echo "$SONARS sonar(s): $BEAMS beams x $LINES lines at $RATE pings/s each; $SETTLE pings to settle, $PINGS measured (of all sonars)"
failed=0
for mode in "${modes[@]}"; do
  run "$mode" >"$WORK/$mode.txt" || { echo "live-sonar-bench: the $mode run failed" >&2; failed=1; continue; }
  f="$WORK/$mode.txt"
  received="$(value received "$f")" reached="$(value reached "$f")" seconds="$(value seconds "$f")"
  printf '%-8s received %d pings (%.2f/s); %s %d of them (%.2f frames/s, %d events, %d paints); latency p50 %s ms, p99 %s ms, max %s ms; image thread %s %% of a core, process %s %%, %s MB resident (peak %s MB); trace %s\n' \
    "$mode" "$received" "$(awk -v n="$received" -v s="$seconds" 'BEGIN { print n / s }')" \
    "$([ "$mode" = window ] && echo showed || echo delivered)" "$reached" \
    "$(awk -v n="$(value stage_events "$f")" -v s="$seconds" 'BEGIN { print n / s }')" "$(value stage_events "$f")" \
    "$(value repaints "$f")" "$(value p50_ms "$f")" "$(value p99_ms "$f")" "$(value max_ms "$f")" \
    "$(value thread_cpu_percent "$f")" "$(value process_cpu_percent "$f")" "$(value rss_mb "$f")" "$(value peak_rss_mb "$f")" \
    "$([ "$(value trace_status "$f")" = 0 ] && echo consistent || echo INCONSISTENT)"
  [ "$SONARS" = 1 ] || awk -v v="$([ "$mode" = window ] && echo showed || echo delivered)" \
    '$1 == "sonar" { printf "         sonar %s: received %d, %s %d\n", $2, $4, v, $6 }' "$f"
  if [ "$mode" = window ]; then
    echo "         of the latency, to the image in the GUI thread: p50 $(value delivered_p50_ms "$f") ms, p99 $(value delivered_p99_ms "$f") ms"
    for leg in "received_delivered:back end and hand-off" "delivered_drawn:GUI thread to the paint" "drawn_shown:paint to the swap" \
               "delivered_shown:GUI thread to the swap"; do
      k="${leg%%:*}"
      printf '         leg %-24s p50 %s, p90 %s, p99 %s, max %s ms (%s pings)\n' "${leg#*:}" "$(value "${k}_p50_ms" "$f")" \
        "$(value "${k}_p90_ms" "$f")" "$(value "${k}_p99_ms" "$f")" "$(value "${k}_max_ms" "$f")" "$(value "${k}_pings" "$f")"
    done
  fi
  if [ "$CHECK" = 1 ]; then
    [ "$(value trace_status "$f")" = 0 ] || { echo "live-sonar-bench: the $mode trace is inconsistent" >&2; cat "$f" >&2; failed=1; }
    # The stretch is a span of time, so a ping at either end may fall outside it.
    [ "$received" -ge $(( PINGS / 2 )) ] || { echo "live-sonar-bench: $mode received $received of $PINGS pings" >&2; failed=1; }
    [ "$reached" -ge 1 ] || { echo "live-sonar-bench: $mode saw none of its pings" >&2; failed=1; }
    # Each sonar's pings reach the screen: the trace names the sonar of
    # each ping received. A window behind on a busy machine draws each
    # sonar's newest image and counts the older ones as not drawn, so the
    # share shown depends on the load; one ping in four of each sonar tells
    # a sonar drawn from one starved or never drawn.
    [ "$(value sonars "$f")" = "$SONARS" ] || { echo "live-sonar-bench: $mode received pings of $(value sonars "$f") sonars, not $SONARS" >&2; failed=1; }
    while read -r _ id _ sonar_received _ sonar_reached; do
      if [ "$sonar_reached" -lt 1 ] || [ $(( sonar_reached * 4 )) -lt "$sonar_received" ]; then
        echo "live-sonar-bench: $mode reached $sonar_reached of sonar $id's $sonar_received pings" >&2; failed=1
      fi
    done < <(awk '$1 == "sonar"' "$f")
  fi
done
if [ -z "$ONLY" ] && [ -x "$QUAD" ]; then
  for reference in "quad:in a $REFERENCE_WINDOW window:$REFERENCE_WINDOW" "quad-screen:alone, full screen:"; do
    IFS=: read -r name what size <<<"$reference"
    env HOME="$WORK" XDG_RUNTIME_DIR="$WORK" "$QUAD" $(( PINGS / SONARS )) $(( SETTLE / SONARS )) "$SONARS" "$BEAMS" "$LINES" $size \
      >"$WORK/$name.txt" 2>/dev/null || true
    f="$WORK/$name.txt"
    printf 'bare GL  %s: %d images shown of %d (%d never shown); new image to swap p50 %s ms, p99 %s ms, max %s ms; GUI thread %s %% of a core, process %s %%\n' \
      "$what" "$(value shown "$f")" "$(value images "$f")" "$(value never_shown "$f")" "$(value p50_ms "$f")" "$(value p99_ms "$f")" \
      "$(value max_ms "$f")" "$(value thread_cpu_percent "$f")" "$(value process_cpu_percent "$f")"
  done
fi
echo "$(uptime)"
if [ "${#modes[@]}" = 2 ] && [ "$failed" = 0 ]; then
  w="$WORK/window.txt" c="$WORK/console.txt"
  awk -v wr="$(value received "$w")" -v wsh="$(value reached "$w")" -v wp="$(value p99_ms "$w")" -v cp="$(value p99_ms "$c")" \
      -v wc="$(value thread_cpu_percent "$w")" -v cc="$(value thread_cpu_percent "$c")" \
      -v wpc="$(value process_cpu_percent "$w")" -v cpc="$(value process_cpu_percent "$c")" 'BEGIN {
    printf "every received ping shown:     %d of %d (%s)\n", wsh, wr, (wsh == wr ? "met" : "MISSED")
    printf "GUI thread under 50 %% of a core: %.1f %% (console delivering thread %.1f %%, ratio %.2f) (%s)\n",
           wc, cc, (cc > 0 ? wc / cc : 0), (wc < 50 ? "met" : "MISSED")
    printf "p99 latency under 50 ms:        %.2f ms (console %.2f ms, ratio %.2f) (%s)\n",
           wp, cp, (cp > 0 ? wp / cp : 0), (wp < 50 ? "met" : "MISSED")
    printf "process CPU:                    window %.1f %%, console %.1f %% (ratio %.2f)\n", wpc, cpc, (cpc > 0 ? wpc / cpc : 0)
  }'
  q="$WORK/quad.txt" s="$WORK/quad-screen.txt"
  if [ -s "$q" ]; then
    # The bare widget's time runs from its image to the swap, so the window's
    # is taken from the image in its GUI thread; from the last datagram
    # (the back end's part included) it is printed beside it.
    awk -v wp="$(value delivered_shown_p99_ms "$w")" -v wa="$(value p99_ms "$w")" -v qp="$(value p99_ms "$q")" \
        -v wpc="$(value process_cpu_percent "$w")" -v qpc="$(value process_cpu_percent "$q")" -v sp="$(value p99_ms "$s")" \
        -v spc="$(value process_cpu_percent "$s")" 'BEGIN {
      printf "p99 within 2x the bare GL widget: image in the GUI thread to the swap %.2f ms, bare GL in a window %.2f ms (ratio %.2f) (%s); alone on the screen %.2f ms (ratio %.2f); from the last datagram %.2f ms (ratios %.2f, %.2f)\n",
             wp, qp, (qp > 0 ? wp / qp : 0), (qp > 0 && wp <= 2 * qp ? "met" : "MISSED"), sp, (sp > 0 ? wp / sp : 0),
             wa, (qp > 0 ? wa / qp : 0), (sp > 0 ? wa / sp : 0)
      printf "CPU within 2x the bare GL process: window %.1f %%, bare GL in a window %.1f %% (ratio %.2f) (%s); alone on the screen %.1f %% (ratio %.2f)\n",
             wpc, qpc, (qpc > 0 ? wpc / qpc : 0), (qpc > 0 && wpc <= 2 * qpc ? "met" : "MISSED"), spc, (spc > 0 ? wpc / spc : 0)
    }'
  fi
fi
exit "$failed"
