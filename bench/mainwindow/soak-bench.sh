#!/usr/bin/env bash
# The soak: the Halvorn window for a long run (default 30 minutes) with two
# simulated imaging sonars pinging 512 beams x 2,500 range lines 20 times a
# second each, recording them, with a positioning hub (the window in its
# positioning mode) and a scanning sonar on a pseudo-terminal beside them,
# all in a private network namespace on a private X server. The program runs
# with its GUI watchdog (HALVORN_GUI_WATCHDOG) and its ping trace
# (HALVORN_PING_TRACE) on.
#
# Every 10 s it samples the window's resident memory, open file handles,
# threads and CPU time (the whole process, the GUI thread, the software
# rasteriser's threads). Finished log-set archives are counted by the
# independent reader (scripts/demo/logset_counts.py) and deleted as the run
# goes, so the disk holds a few of them at a time. At the end it prints the
# figures at the mark (minute 5) and at the end, side by side: memory growth,
# file handles, threads, the GUI thread's share of a core, the whole
# process's CPU and the rasteriser's part of it, the ping-to-screen p99 over
# the minute before each, GUI stalls and blocked waits, and the pings the
# simulator sent, the window received and the recording holds.
#
#   bench/mainwindow/soak-bench.sh [options]
#     --build DIR       build folder (default build/release)
#     --minutes N       length of the run (default 30)
#     --mark-seconds S  the early mark the end is compared with (default 300)
#     --sonars N        1 or 2 simulated imaging sonars (default 2)
#     --beams N --lines N --rate N   each sonar's pings (512, 2500, 20)
#     --check           exit with status 1 unless memory grew by less than
#                       5 % from the mark to the end, file handles and threads
#                       did not grow, the GUI loop never stalled (no answer
#                       for 10 s), the GUI thread never waited 50 ms or more
#                       on the disk, a device or a lock of the program's (the
#                       software rasteriser's waits are counted, not failed),
#                       every finished archive read back whole,
#                       the recording holds pings of every sonar and the
#                       window closed cleanly, within a minute of being asked
#     --busy N          N busy loops beside the run (default 0; the loaded
#                       goal is 2 x nproc), on the same processors
#     --keep DIR        keep the run's samples, trace and logs in DIR
#
# It also prints how long the window took to close once asked (SIGTERM; goal
# 5 s), the ping-to-screen p99 by fifths of the run (whether it grows), the
# pings the window received and did not draw, and the GUI thread's stretches
# of work over 100 ms with the stacks they ran in.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$ROOT/build/release" MINUTES=30 MARK=300 SONARS=2 BEAMS=512 LINES=2500 RATE=20 CHECK=0 KEEP="" INSIDE=0 BUSY=0
ARGS=("$@")
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD="$2"; shift 2 ;;
    --minutes) MINUTES="$2"; shift 2 ;;
    --mark-seconds) MARK="$2"; shift 2 ;;
    --sonars) SONARS="$2"; shift 2 ;;
    --beams) BEAMS="$2"; shift 2 ;;
    --lines) LINES="$2"; shift 2 ;;
    --rate) RATE="$2"; shift 2 ;;
    --check) CHECK=1; shift ;;
    --keep) KEEP="$2"; shift 2 ;;
    --busy) BUSY="$2"; shift 2 ;;
    --inside) INSIDE=1; shift ;;   # already in the namespace, on the X server
    *) echo "soak-bench: unknown argument $1" >&2; exit 2 ;;
  esac
done
case "$SONARS" in 1|2) ;; *) echo "soak-bench: --sonars 1 or 2" >&2; exit 2 ;; esac
case "$BUSY" in ''|*[!0-9]*) echo "soak-bench: --busy takes a count" >&2; exit 2 ;; esac
RUN_S=$(( MINUTES * 60 ))
if [ "$MARK" -ge "$RUN_S" ]; then echo "soak-bench: the mark must come before the end" >&2; exit 2; fi
if [ "$INSIDE" = 0 ]; then
  export HALVORN_XVFB_SCREEN=1920x1080x24
  exec "$ROOT/tests/support/in-netns.sh" "$ROOT/halvorn/application/testsupport/run-in-xvfb.sh" \
    bash "$0" --inside "${ARGS[@]}"
fi

REPORT="$BUILD/tools/pingtrace/ping-trace-report"
SIM="$BUILD/tools/sonarsim/sonarsim"
HEAD="$BUILD/tools/scanheadsim/scanheadsim-run"
HUB="$BUILD/tools/navhubsim/navhubsim"
WINDOW="$BUILD/halvorn/mainwindow/Halvorn"
COUNTS="$ROOT/scripts/demo/logset_counts.py"
for program in "$REPORT" "$SIM" "$HEAD" "$HUB" "$WINDOW"; do
  [ -x "$program" ] || { echo "soak-bench: $program is not built" >&2; exit 2; }
done
TICKS="$(getconf CLK_TCK)"
SAMPLE_S=10
WINDOW_S=60   # the stretch before the mark and before the end that each figure covers
[ "$MARK" -lt 120 ] && WINDOW_S=$(( MARK / 2 ))

WORK="$(mktemp -d)"
pids=()
busy_pids=()
cleanup() {
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # The recordings are not kept: a long run's would fill the disk.
  rm -rf "$WORK/recordings"
  if [ -n "$KEEP" ]; then mkdir -p "$KEEP" && cp -r "$WORK"/. "$KEEP"/; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

dir="$WORK"
mkdir -p "$dir/home" "$dir/config/Vellmora" "$dir/data/Vellmora/Halvorn" "$dir/cache" "$dir/runtime" "$dir/tmp" \
  "$dir/recordings"
chmod 700 "$dir/runtime"
# The recorder starts with the program, writes log sets of 100 MB and
# archives each as it finishes.
cat >"$dir/config/Vellmora/Halvorn.conf" <<EOF
[app_data]
log_on_startup=true
default_folder=$dir/recordings
data_format=0
dat_size=100
EOF
sonar_devices=""
for k in $(seq 0 $(( SONARS - 1 ))); do
  sonar_devices+="<device><type>14</type><id>$(( 100 + k ))</id><label>Soak sonar $(( k + 1 ))</label><enabled>true</enabled><online>true</online></device>"
done
cat >"$dir/data/Vellmora/Halvorn/default.nrp" <<EOF
<?xml version="1.0" encoding="utf-8"?>
<project><application><version>1</version></application><devices>$sonar_devices
<device><type>8</type><id>2</id><label>Soak scanning sonar</label><enabled>true</enabled><online>true</online>
<device_mechanical_sonar_settings><connection_type>1</connection_type><port>COM11</port><baud_rate>115200</baud_rate></device_mechanical_sonar_settings></device>
<device><type>24</type><id>90</id><label>Soak positioning hub</label><enabled>true</enabled><online>true</online></device>
</devices></project>
EOF

LIFETIME=$(( RUN_S + 900 ))
"$SIM" --ids 100 --count "$SONARS" --model 30 --interval-ms 500 --ping-rate "$RATE" --ping-beams "$BEAMS" \
  --ping-lines "$LINES" --fixed-geometry --ping-pattern checks --ping-transducer-bit 0 --run-time "$LIFETIME" \
  >"$dir/sonarsim.log" 2>&1 &
sim=$!
pids+=("$sim")
# The scanning sonar's head prints its pseudo-terminal first; it quits when its input closes.
mkfifo "$dir/head.in"
"$HEAD" 2 250 sonar <"$dir/head.in" >"$dir/head.log" 2>&1 &
pids+=($!)
exec {head_fd}>"$dir/head.in"
for _ in $(seq 100); do [ -s "$dir/head.log" ] && break; sleep 0.1; done
echo "COM11=$(head -n 1 "$dir/head.log")" >"$dir/comports.conf"
"$HUB" --directory "$dir/runtime/halvorn" --seconds "$LIFETIME" >"$dir/navhubsim.log" 2>&1 &
pids+=($!)

trace="$dir/ping-trace.txt"
: >"$trace"
env HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" \
  XDG_RUNTIME_DIR="$dir/runtime" TMPDIR="$dir/tmp" HALVORN_COMPORT_MAP="$dir/comports.conf" \
  HALVORN_PING_TRACE="$trace" HALVORN_GUI_WATCHDOG=5,10000,100 \
  "$WINDOW" --PH2 >"$dir/program.log" 2>&1 &
pid=$!
pids+=("$pid")

# utime + stime, clock ticks, of /proc/<path>/stat (the name field may hold spaces).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | awk '{ print $12 + $13 }'; }
rasteriser_ticks() {
  local total=0 task
  for task in /proc/"$pid"/task/*; do
    if grep -q '^llvmpipe' "$task/comm" 2>/dev/null; then
      total=$(( total + $(cpu_ticks "${task#/proc/}" || echo 0) ))
    fi
  done
  echo "$total"
}
status_field() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$pid/status"; }

# Counts and deletes the archives the window has finished (whole and not
# written to for 10 s); a broken one is kept and counted as such.
images_file="$dir/recorded-images.txt"
: >"$images_file"
broken=0
take_archives() {
  local archive
  while IFS= read -r archive; do
    [ -n "$archive" ] || continue
    if [ "${1:-}" != all ] && [ $(( $(date +%s) - $(stat -c %Y "$archive") )) -lt 10 ]; then continue; fi
    if unzip -tq "$archive" >/dev/null 2>&1 && python3 "$COUNTS" "$archive" >>"$images_file" 2>>"$dir/counts.err"; then
      rm -f "$archive"
    elif [ "${1:-}" = all ]; then
      broken=$(( broken + 1 ))
      echo "broken archive: $archive" >>"$dir/counts.err"
      mv "$archive" "$archive.broken"
    fi
  done < <(find "$dir/recordings" -name '*.vqf' 2>/dev/null)
}

for _ in $(seq 1 "$BUSY"); do
  ( while :; do :; done ) &
  busy_pids+=($!)
done
[ "$BUSY" -gt 0 ] && echo "$BUSY busy loops beside the run ($(nproc) processors)"

samples="$dir/samples.txt"
echo "second rss_kb fds threads process_ticks gui_ticks rasteriser_ticks trace_ns" >"$samples"
started=$(date +%s)
echo "$(uptime)"
echo "soak: $SONARS sonar(s) of $BEAMS beams x $LINES lines at $RATE pings/s, a scanning sonar and a positioning hub; $MINUTES min, mark at $MARK s"
next=$started
while :; do
  now=$(date +%s)
  elapsed=$(( now - started ))
  if ! kill -0 "$pid" 2>/dev/null; then echo "soak-bench: the window ended after $elapsed s" >&2; exit 1; fi
  if [ "$now" -ge "$next" ]; then
    echo "$elapsed $(status_field VmRSS) $(ls "/proc/$pid/fd" | wc -l) $(status_field Threads) $(cpu_ticks "$pid") $(cpu_ticks "$pid/task/$pid") $(rasteriser_ticks) $("$REPORT" now)" >>"$samples"
    take_archives
    next=$(( next + SAMPLE_S ))
  fi
  [ "$elapsed" -ge "$RUN_S" ] && break
  sleep 1
done

asked=$(date +%s%N)
kill -TERM "$pid"
closed=0
for _ in $(seq 6000); do kill -0 "$pid" 2>/dev/null || { closed=1; break; }; sleep 0.02; done
close_ms=$(( ($(date +%s%N) - asked) / 1000000 ))
[ "$closed" = 1 ] || { echo "soak-bench: the window did not close within two minutes" >&2; kill -KILL "$pid"; }
wait "$pid" 2>/dev/null && window_status=0 || window_status=$?
kill -TERM "$sim" 2>/dev/null || true
wait "$sim" 2>/dev/null || true
eval "exec $head_fd>&-"
take_archives all

# The sample nearest a second, and the one WINDOW_S before it.
sample_at() { awk -v t="$1" 'NR > 1 { d = $1 - t; if (d < 0) d = -d; if (best == "" || d < bd) { best = $0; bd = d } } END { print best }' "$samples"; }
col() { echo "$1" | awk -v c="$2" '{ print $c }'; }
mark_to="$(sample_at "$MARK")" mark_from="$(sample_at $(( MARK - WINDOW_S )))"
end_to="$(sample_at "$RUN_S")" end_from="$(sample_at $(( RUN_S - WINDOW_S )))"
share() {   # column, from-sample, to-sample: percent of a core
  awk -v a="$(col "$2" "$1")" -v b="$(col "$3" "$1")" -v t0="$(col "$2" 8)" -v t1="$(col "$3" 8)" -v hz="$TICKS" \
    'BEGIN { s = (t1 - t0) / 1e9; printf "%.1f", (s > 0 ? (b - a) / hz / s * 100 : 0) }'
}
p99() { "$REPORT" summary "$trace" shown "$(col "$1" 8)" "$(col "$2" 8)" 2>/dev/null | awk '$1 == "p99_ms" { print $2 }'; }
received_in() { "$REPORT" summary "$trace" shown "$(col "$1" 8)" "$(col "$2" 8)" 2>/dev/null | awk '$1 == "received" { print $2 }'; }

rss_mark=$(col "$mark_to" 2) rss_end=$(col "$end_to" 2)
fds_mark=$(col "$mark_to" 3) fds_end=$(col "$end_to" 3)
thr_mark=$(col "$mark_to" 4) thr_end=$(col "$end_to" 4)
gui_mark=$(share 6 "$mark_from" "$mark_to") gui_end=$(share 6 "$end_from" "$end_to")
proc_mark=$(share 5 "$mark_from" "$mark_to") proc_end=$(share 5 "$end_from" "$end_to")
rast_mark=$(share 7 "$mark_from" "$mark_to") rast_end=$(share 7 "$end_from" "$end_to")
p99_mark=$(p99 "$mark_from" "$mark_to") p99_end=$(p99 "$end_from" "$end_to")
sent=$(sed -n 's/.* status messages, \([0-9]*\) pings in.*/\1/p' "$dir/sonarsim.log" | tail -n 1)
received=$(grep -c '^received ' "$trace" || true)
recorded=$(awk '{ for (i = 1; i <= NF; i++) if ($i == "images") { for (j = i + 1; j <= NF && $j ~ /=/; j++) { split($j, p, "="); n[p[1]] += p[2] } } }
                END { for (k in n) { printf "%s%s=%d", sep, k, n[k]; sep = " "; t += n[k] } printf " total=%d", t }' "$images_file")
recorded_total=${recorded##*total=}
stalls=$(grep -c 'GUI event loop stalled\|GUI event loop has not answered' "$dir/program.log" || true)
blocked=$(grep -c 'GUI thread blocked ' "$dir/program.log" || true)
# The program's own waits, not the software rasteriser's or the windowing and
# GL libraries'.
own_waits() {
  grep 'GUI thread blocked [0-9]* ms \(on the disk\|on a device\|on a lock of the program\) in ' "$dir/program.log" || true
}
own=$(own_waits | grep -c . || true)
longest_answer=$(sed -n 's/.*GUI watchdog at the end: .* longest answer \([0-9]*\) ms.*/\1/p' "$dir/program.log" | tail -n 1)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 > 0) printf "%.2f", b / a; else printf "-" }'; }
printf '                      at %4d s   at %4d s   end/mark\n' "$MARK" "$RUN_S"
printf 'resident memory MB    %9.1f  %9.1f   %s\n' "$(awk -v k="$rss_mark" 'BEGIN { print k / 1024 }')" \
  "$(awk -v k="$rss_end" 'BEGIN { print k / 1024 }')" "$(ratio "$rss_mark" "$rss_end")"
printf 'open file handles     %9d  %9d\n' "$fds_mark" "$fds_end"
printf 'threads               %9d  %9d\n' "$thr_mark" "$thr_end"
printf 'GUI thread %% of core  %9s  %9s   %s\n' "$gui_mark" "$gui_end" "$(ratio "$gui_mark" "$gui_end")"
printf 'process CPU %%         %9s  %9s   %s\n' "$proc_mark" "$proc_end" "$(ratio "$proc_mark" "$proc_end")"
printf '  of it rasteriser %%  %9s  %9s\n' "$rast_mark" "$rast_end"
printf 'ping-to-screen p99 ms %9s  %9s   %s\n' "${p99_mark:--}" "${p99_end:--}" "$(ratio "${p99_mark:-0}" "${p99_end:-0}")"
echo "pings: sent ${sent:-?} by the simulator, received $received by the window, recorded $recorded_total ($recorded); broken archives $broken"
echo "GUI loop: longest answer ${longest_answer:-?} ms, $stalls stalls, $blocked blocked waits of more than 50 ms ($own of them the program's own on the disk, a device or a lock)"
echo "the window closed with status $window_status, $close_ms ms after it was asked (goal 5000 ms)"
fifths=""
for k in 0 1 2 3 4; do
  a=$(( $(col "$mark_to" 8) + ( $(col "$end_to" 8) - $(col "$mark_to" 8) ) * k / 5 ))
  b=$(( $(col "$mark_to" 8) + ( $(col "$end_to" 8) - $(col "$mark_to" 8) ) * (k + 1) / 5 ))
  fifths+="$("$REPORT" summary "$trace" shown "$a" "$b" 2>/dev/null | awk '$1 == "p99_ms" { print $2 }'),"
done
shown=$(grep -c '^shown ' "$trace" || true)
echo "ping-to-screen p99 by fifths from the mark to the end: ${fifths%,} ms; pings shown $shown of $received received"
. "$ROOT/bench/mainwindow/gui-stretches.sh"
read -r n longest longest_cpu longest_wait _ <<<"$(stretch_summary "$dir/program.log" 1 '$')"
echo "GUI thread stretches of work over 100 ms: $n (longest $longest ms, $longest_cpu ms of it on a processor, $longest_wait ms ready but waiting for one)"
stretch_report "$dir/program.log" 1 '$' "$WINDOW" 5
echo "$(uptime)"

failed=0
if [ "$CHECK" = 1 ]; then
  growth=$(awk -v a="$rss_mark" -v b="$rss_end" 'BEGIN { printf "%.1f", (b - a) * 100 / a }')
  awk -v g="$growth" 'BEGIN { exit !(g < 5) }' || { echo "soak-bench: memory grew by $growth % from the mark" >&2; failed=1; }
  [ "$fds_end" -le $(( fds_mark + 4 )) ] || { echo "soak-bench: file handles grew from $fds_mark to $fds_end" >&2; failed=1; }
  [ "$thr_end" -le $(( thr_mark + 2 )) ] || { echo "soak-bench: threads grew from $thr_mark to $thr_end" >&2; failed=1; }
  [ "$stalls" = 0 ] || { echo "soak-bench: the GUI loop stalled $stalls times" >&2; failed=1; }
  [ "$own" = 0 ] || { echo "soak-bench: the GUI thread waited $own times on the disk, a device or a lock of the program's:" >&2
                      own_waits | cut -c1-400 >&2
                      failed=1; }
  [ "$broken" = 0 ] || { echo "soak-bench: $broken archives did not read back whole" >&2; failed=1; }
  # Images are kept by the back end's node of their sonar: one node per sonar.
  nodes=$(echo "$recorded" | tr ' ' '\n' | grep -v '^total=' | grep -c '=[1-9]' || true)
  [ "$nodes" -ge "$SONARS" ] || { echo "soak-bench: images of $nodes of the $SONARS sonars recorded ($recorded)" >&2; failed=1; }
  [ "$window_status" = 0 ] || { echo "soak-bench: the window ended with status $window_status" >&2; failed=1; }
  # The goal is 5 s; the check, which the test suite runs on loaded machines, allows a minute.
  [ "$close_ms" -le 60000 ] || { echo "soak-bench: the window took $close_ms ms to close" >&2; failed=1; }
fi
exit "$failed"
