#!/usr/bin/env bash
# The window's measured goals (no stall, the newest ping under overload, the
# SEG-Y export's rate, the benches' references), each by one command, on the
# release build. Each prints what it measures, the machine's load before and
# after, and its goals met or MISSED as the bench it runs prints them.
#
#   bench/mainwindow/window-goals.sh GOAL [--build DIR]
#
#   quiet      three 10-minute runs of the suite (12,000 measured pings of
#              the imaging sonar at 20 pings/s each): no GUI-thread stretch
#              over 50 ms, p99 under 50 ms, the GUI thread under 40 % of a
#              core (the sonar alone beside it is the p99 goal's). For a quiet
#              machine (load under 1 before it starts).
#   loaded     one 10-minute run of the suite beside 2 x nproc busy loops:
#              no stretch over 100 ms, p99 under 500 ms and not growing over
#              the fifths of the run, resident memory growth under 5 %, the
#              window closed within 5 s.
#   loaded-apart the same with the busy loops in a session of their own (as
#              another terminal's jobs are), for the kernel's sharing of the
#              processors between sessions.
#   p99        5 rounds of the suite beside the sonar alone (600 measured
#              pings each), at low load: p99 under 50 ms and the GUI thread
#              under 40 % of a core in each round.
#   soak       the soak (two imaging sonars recording, the hub, the scanning
#              sonar) for 10 minutes beside 2 x nproc busy loops, checked:
#              memory flat, the recording whole, the window closed in time.
#   segy       the SEG-Y export beside the log reader over the same log, in
#              one run: export / reader at least 0.5.
#   references the log-set benches whose ratios the reference was changed
#              for (vqf_bench: the raw indexer beside a reader that seeks
#              past the same pixel blocks, the zlib indexer beside the same
#              blocks inflated on the same threads).
#   all        every one of them in turn, quiet ones first.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$ROOT/build/release"
GOAL="${1:-}"
[ $# -gt 0 ] && shift
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD="$2"; shift 2 ;;
    *) echo "window-goals: unknown argument $1" >&2; exit 2 ;;
  esac
done
BUSY=$(( 2 * $(nproc) ))

load_now() { cut -d' ' -f1 /proc/loadavg; }
header() {
  echo "== $1"
  echo "   $(date -u '+%F %T UTC'), load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
}
quiet_note() {
  awk -v l="$(load_now)" 'BEGIN { if (l >= 1) printf "   the machine is not quiet (load %.1f): the quiet goals are not measured by this run\n", l }'
}
footer() { echo "   ended $(date -u '+%T UTC'), load $(cut -d' ' -f1-3 /proc/loadavg)"; }

run_goal() {
  case "$1" in
    quiet)
      header "quiet: 3 ten-minute suite runs"
      quiet_note
      bash "$ROOT/bench/mainwindow/suite-performance-bench.sh" --build "$BUILD" --pings 12000 --rounds 3 --suite-only --no-bare
      ;;
    loaded)
      header "loaded: one ten-minute suite run beside $BUSY busy loops"
      bash "$ROOT/bench/mainwindow/suite-performance-bench.sh" --build "$BUILD" --pings 12000 --rounds 1 --busy "$BUSY" \
        --no-bare --suite-only
      ;;
    loaded-apart)
      header "loaded-apart: one ten-minute suite run beside $BUSY busy loops in a session of their own"
      bash "$ROOT/bench/mainwindow/suite-performance-bench.sh" --build "$BUILD" --pings 12000 --rounds 1 --busy "$BUSY" \
        --busy-apart --no-bare --suite-only
      ;;
    p99)
      header "p99: 5 rounds of the suite beside the sonar alone"
      quiet_note
      bash "$ROOT/bench/mainwindow/suite-performance-bench.sh" --build "$BUILD" --rounds 5
      ;;
    soak)
      header "soak: 10 minutes beside $BUSY busy loops, checked"
      bash "$ROOT/bench/mainwindow/soak-bench.sh" --build "$BUILD" --minutes 10 --mark-seconds 120 --busy "$BUSY" --check
      ;;
    segy)
      header "segy: the SEG-Y export beside the log reader, 10,000 scans of 1,500 samples, median of 7"
      # The exporter's own debug lines are left out of the figures.
      "$BUILD/bench/profiler/profiler_export_bench" 10000 1500 7 2>&1 | grep -v '\] \[debug\] '
      ;;
    references)
      header "references: vqf_bench, 2 GB of 512 x 2500 images, 3 runs"
      "$BUILD/bench/vqf/vqf_bench" 2 512x2500 3
      ;;
    *)
      echo "usage: window-goals.sh quiet|loaded|loaded-apart|p99|soak|segy|references|all [--build DIR]" >&2
      exit 2
      ;;
  esac
  footer
}

if [ "$GOAL" = all ]; then
  failed=0
  for goal in segy references p99 quiet loaded soak; do run_goal "$goal" || failed=1; done
  exit "$failed"
fi
run_goal "$GOAL"
