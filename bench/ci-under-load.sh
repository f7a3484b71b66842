#!/usr/bin/env bash
# The README's test command (scripts/run-tests.sh: set-up, layers, the
# sanitizer build and its tests, the ThreadSanitizer build and its tests) on
# a clean clone while busy loops (two per processor) keep every processor
# wanted, as a CI machine shared with other jobs is. Prints, for each run, how
# long it took, the load it ran under and the entries that failed in each
# stage, and at the end how many runs passed; exits 1 unless every run did.
# Each clone, with its build folders, is removed when its run ends (or is
# interrupted); the runs' output stays in the work folder, named at the end.
#
#   bench/ci-under-load.sh [options]        (no options: 2 runs of this HEAD)
#     --runs N        runs one after the other, each on a clone of its own (2)
#     --loops N       busy loops beside each run (2 x nproc)
#     --nice N        the loops' niceness (19, the default: they take what the
#                     run and the machine's other work leave, and the load
#                     stays at the loops' count and more; 0: they compete as
#                     equals)
#     --from REPO     the repository cloned (this clone); its HEAD is tested,
#                     not uncommitted changes
#     --commit REV    the commit tested (HEAD of REPO)
#     --work DIR      where the clones and logs go (a new temporary folder)
#     --keep          keep each clone with its build folders
#     --cold          an empty compiler cache of the run's own (removed with
#                     the clone) instead of the shared one
#                     (~/.cache/halvorn-ccache)
#     --min-free GB   refuse to start a run with less free on the work folder's
#                     disk (16: a clone with its two build folders takes about
#                     14, the test flavour's ~470 sanitised programs most of it)
# The run's own environment is passed on: HALVORN_JOBS, for one, lowers the
# build's parallelism on a machine other builds share.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
RUNS=2 LOOPS=$(( 2 * $(nproc) )) NICE=19 FROM="$ROOT" COMMIT=HEAD WORK="" KEEP=0 COLD=0 MIN_FREE=16
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) RUNS="$2"; shift 2 ;;
    --loops) LOOPS="$2"; shift 2 ;;
    --nice) NICE="$2"; shift 2 ;;
    --from) FROM="$2"; shift 2 ;;
    --commit) COMMIT="$2"; shift 2 ;;
    --work) WORK="$2"; shift 2 ;;
    --keep) KEEP=1; shift ;;
    --cold) COLD=1; shift ;;
    --min-free) MIN_FREE="$2"; shift 2 ;;
    -h|--help) sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "ci-under-load: unknown argument $1" >&2; exit 2 ;;
  esac
done
COMMIT="$(git -C "$FROM" rev-parse --verify "$COMMIT^{commit}")" || exit 2
if [ -z "$WORK" ]; then WORK="$(mktemp -d "${TMPDIR:-/tmp}/ci-under-load.XXXXXX")"; fi
mkdir -p "$WORK"

LOOP_PIDS=()
WATCHER=""
CLONE=""
stop_loops() {
  for pid in "${LOOP_PIDS[@]}" $WATCHER; do kill "$pid" 2>/dev/null; done
  for pid in "${LOOP_PIDS[@]}" $WATCHER; do wait "$pid" 2>/dev/null; done
  LOOP_PIDS=() WATCHER=""
}
# The clone of a run that did not end (interrupted) goes too, unless kept.
finish() {
  stop_loops
  if [ -n "$CLONE" ] && [ "$KEEP" = 0 ]; then rm -rf "$CLONE"; fi
}
trap finish EXIT
trap 'finish; exit 130' INT TERM

# The load average every 30 s while a run goes: its lowest and highest.
load_watch() {
  while :; do cut -d' ' -f1 /proc/loadavg >> "$1"; sleep 30; done
}

passed=0
for run in $(seq 1 "$RUNS"); do
  clone="$WORK/run-$run"
  rm -rf "$clone"
  free_gb=$(( $(df -Pk "$WORK" | awk 'NR == 2 {print $4}') / 1024 / 1024 ))
  if [ "$free_gb" -lt "$MIN_FREE" ]; then
    echo "ci-under-load: $free_gb GB free on $WORK's disk, less than the $MIN_FREE GB a run needs (--min-free): not started" >&2
    exit 2
  fi
  CLONE="$clone"
  git clone -q --no-hardlinks "$FROM" "$clone" && git -C "$clone" checkout -q "$COMMIT" || exit 2
  environment=()
  if [ "$COLD" = 1 ]; then environment=(CCACHE_DIR="$clone/.ccache"); fi
  for _ in $(seq 1 "$LOOPS"); do
    nice -n "$NICE" bash -c 'while :; do :; done' &
    LOOP_PIDS+=($!)
  done
  : > "$clone/load.txt"
  load_watch "$clone/load.txt" &
  WATCHER=$!
  start=$(date +%s)
  echo "ci-under-load: run $run of $RUNS: $(git -C "$clone" log -1 --format='%h %s' | cut -c1-70), $LOOPS busy loops at nice $NICE, $(date -u +%H:%M:%S) UTC"
  (cd "$clone" && env "${environment[@]}" bash ./scripts/run-tests.sh) > "$clone/run-tests.log" 2>&1
  status=$?
  end=$(date +%s)
  stop_loops
  loads="$(sort -n "$clone/load.txt" | sed -n '1p;$p' | paste -sd- -)"
  echo "ci-under-load: run $run: exit $status after $(( (end - start) / 60 )) min $(( (end - start) % 60 )) s, load $loads"
  for stage in test tsan; do
    failed="$clone/build/$stage/Testing/Temporary/LastTestsFailed.log"
    if [ -s "$failed" ]; then
      echo "ci-under-load: run $run: failed in build/$stage:"
      sed 's/^[0-9]*:/  /' "$failed"
    fi
  done
  if [ "$status" -eq 0 ]; then
    passed=$(( passed + 1 ))
  else
    # A failure before the tests (set-up, layers, build) leaves no list: its log's end says why.
    grep -q . "$clone"/build/*/Testing/Temporary/LastTestsFailed.log 2>/dev/null || tail -n 20 "$clone/run-tests.log"
  fi
  cp "$clone/run-tests.log" "$WORK/run-$run.log"
  if [ "$KEEP" = 0 ]; then rm -rf "$clone"; else echo "ci-under-load: run $run kept in $clone"; fi
  CLONE=""
  echo "ci-under-load: run $run's output in $WORK/run-$run.log"
done
echo "ci-under-load: $passed of $RUNS runs passed"
[ "$passed" -eq "$RUNS" ]
