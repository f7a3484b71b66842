#!/usr/bin/env bash
# Recording faults, tried as a crew's worst day would try them, on log sets:
#  1. the console (halvorn-console) records onto a 64 MB file system that
#     holds 24 MB of other data, until the disk is full; the other data is
#     removed, and the console records again by itself;
#  2. the window (Halvorn) records onto a file system that fills up; room is
#     made and it records again. Twice: on 64 MB, left with 32 kB before the
#     start, and on 240 MB, left with 150 MB and filled up once the recording
#     runs. The window stops a recording at 100 MiB free or less and starts
#     again at 120 MiB: on 64 MB it stops at the full disk or at its first
#     look at the space, whichever comes first, and does not start again by
#     itself; on 240 MB the disk fills between two looks, and room starts it
#     again;
#  3. the console is killed with SIGKILL ten times while it records.
# Each file system is a tmpfs of its size in a private mount namespace, the
# whole run in a private network namespace (loopback only) on a private X
# server. Records on disk are counted by the independent byte reader
# (scripts/demo/logset_counts.py, whole records of a file cut short too).
#
# Per run it prints the records written (on disk) against those reported
# (the console's summary and the recorder's "Log set closed" lines), the
# error lines of the run, and whether each log set replays by its .cfg (the
# console replays it; every image on disk must come back). It ends with the
# three verdicts for bench/MEASURED.md and exits 1 unless all hold.
#
#   bench/recording-faults.sh [--build DIR] [--kills N] [--keep DIR]
#     --build DIR   build folder (default build/release)
#     --kills N     kills of the console (default 10)
#     --keep DIR    keep every run's outputs and logs in DIR
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build/release" KILLS=10 KEEP="" INSIDE=0
ARGS=("$@")
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD="$(cd "$2" && pwd)"; shift 2 ;;
    --kills) KILLS="$2"; shift 2 ;;
    --keep) KEEP="$2"; shift 2 ;;
    --inside) INSIDE=1; shift ;;   # already in the namespaces, on the X server
    *) echo "recording-faults: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ "$INSIDE" = 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then FLAGS=(-n -m); else FLAGS=(-r -n -m); fi
  # The mark tells the programs' socket guard where they run.
  export HALVORN_PRIVATE_NETNS=1
  exec unshare "${FLAGS[@]}" -- bash -c 'ip link set lo up && mount --make-rprivate / && exec "$@"' faults \
    "$ROOT/halvorn/application/testsupport/run-in-xvfb.sh" bash "$0" --inside "${ARGS[@]}"
fi

CONSOLE="$BUILD/halvorn/console/client/halvorn-console"
WINDOW="$BUILD/halvorn/mainwindow/Halvorn"
SIM="$BUILD/tools/sonarsim/sonarsim"
COUNTS="$ROOT/scripts/demo/logset_counts.py"
for program in "$CONSOLE" "$WINDOW" "$SIM"; do
  [ -x "$program" ] || { echo "recording-faults: $program is not built" >&2; exit 2; }
done
# The run-in-xvfb runner sets the sanitizers' options for the test flavour;
# a sanitised build's leak report at each exit is not what is measured here.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:intercept_tls_get_addr=0"

WORK="$(mktemp -d)"
pids=()
mounts=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "$KEEP" ]; then
    mkdir -p "$KEEP"
    (cd "$WORK" && find . -name '*.log' -o -name '*.out' -o -name '*.err' -o -name '*.cfg' | cpio -pdm "$KEEP" 2>/dev/null) || true
  fi
  for m in "${mounts[@]}"; do umount -l "$m" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

export XDG_DATA_HOME="$WORK/console-data"
ALL_OK=1
fail() { ALL_OK=0; echo "  FAULT: $*"; }

small_disk() {   # small_disk FOLDER SIZE: a tmpfs of that size on the folder
  mkdir -p "$1"
  mount -t tmpfs -o "size=$2" tmpfs "$1"
  mounts+=("$1")
}
fill_now() {   # fill_now FOLDER: its tmpfs full in one step, shrunk to what it holds (written page by page, a look at its space would see figures between)
  local blocks free page attempt
  for attempt in $(seq 1000); do
    read -r blocks free page <<<"$(stat -f -c '%b %f %S' "$1")"
    # tmpfs refuses a size under its use: someone wrote meanwhile, look again.
    if mount -o "remount,size=$(( (blocks - free) * page ))" "$1" 2>/dev/null && [ "$(stat -f -c %a "$1")" = 0 ]; then return 0; fi
  done
  echo "recording-faults: $1 did not stay full" >&2; return 1
}
make_room() { mount -o "remount,size=$2" "$1"; }   # make_room FOLDER SIZE: back to its size
fill_to() {   # fill_to FILE BYTES: grows FILE until BYTES are left free on its file system
  python3 - "$1" "$2" <<'EOF'
import os, sys
path, left = sys.argv[1], int(sys.argv[2])
with open(path, "ab") as f:
    while True:
        s = os.statvfs(os.path.dirname(path))
        room = s.f_bavail * s.f_frsize - left
        if room <= 0:
            break
        try:
            f.write(b"Z" * min(room, 1 << 20))
            f.flush()
        except OSError:
            break
EOF
}
# "RECORDS IMAGES" the byte reader finds in data files or archives.
on_disk() {
  [ $# -gt 0 ] || { echo "0 0"; return; }
  python3 "$COUNTS" --cut-short "$@" 2>/dev/null | awk '{
    section = ""; records = 0; images = 0
    for (i = 1; i <= NF; ++i) {
      if ($i == "records" || $i == "images" || $i == "statuses" || $i == "video") {
        section = $i
        if (section == "records") { records += $(i + 1); ++i }
        continue
      }
      if (section == "records" || index($i, "=") == 0) continue
      split($i, kv, "="); records += kv[2]; if (section == "images") images += kv[2]
    }
    print records, images }'
}
# "RECORDS IMAGES" summed over the recorder's "Log set closed" lines of a log.
reported_in_log() {
  grep -o 'Log set closed: [0-9]* records written ([0-9]* images)' "$1" 2>/dev/null |
    awk '{ r += $4; i += substr($7, 2) } END { print r + 0, i + 0 }'
}
description_of() { local d b; d="$(dirname "$1")"; b="$(basename "$1" .dat)"; echo "$d/${b#data_}.cfg"; }
wait_for() {   # wait_for SECONDS COMMAND...: true once the command succeeds
  local until=$(( $(date +%s) + $1 )); shift
  until "$@"; do [ "$(date +%s)" -ge "$until" ] && return 1; sleep 0.2; done
}
# Replays a log set by its description with the console: "IMAGES CUT" (images
# replayed, and 1 when the replay's log said the data file was cut short).
replay_by_description() {
  local cfg="$1" out="$2"
  timeout 300 "$CONSOLE" --replay "$cfg" --listen-only --seconds 240 >"$out.out" 2>"$out.err" || true
  echo "$(grep -c 'node=242 type=33 image ' "$out.out") $(grep -c 'cut short' "$out.err")"
}
# One line per data file or archive of a run: its records and images on disk,
# and what its replay by .cfg gave back. Counts the sets that replay whole.
replays_whole=0 replays_tried=0
check_replays() {   # check_replays RUN_DIR FILE...
  local run="$1" file cfg images replayed cut extracted n=0
  shift
  for file in "$@"; do
    n=$(( n + 1 ))
    read -r _ images <<<"$(on_disk "$file")"
    case "$file" in
      *.vqf) extracted="$run/extracted-$n"; mkdir -p "$extracted"; unzip -qo "$file" -d "$extracted"
             cfg="$(find "$extracted" -name '*.cfg' | head -n 1)" ;;
      *) cfg="$(description_of "$file")" ;;
    esac
    replays_tried=$(( replays_tried + 1 ))
    if [ -z "$cfg" ] || [ ! -s "$cfg" ]; then
      fail "$(basename "$file"): no .cfg to replay it by"; continue
    fi
    read -r replayed cut <<<"$(replay_by_description "$cfg" "$run/replay-$n")"
    echo "    $(basename "$file"): $images images on disk; replayed by $(basename "$cfg"): $replayed$([ "$cut" -gt 0 ] && echo ', cut short (said so)')"
    if [ "$replayed" = "$images" ] && [ "$images" -gt 0 ]; then
      replays_whole=$(( replays_whole + 1 ))
    else
      fail "$(basename "$file") replays $replayed of $images images by its .cfg"
    fi
  done
}

reported_equal=1
full_lines_ok=1

# ---- 1. the console on a full disk ----
echo "$(uptime)"
echo "== console: 64 MB file system holding 24 MB of other data, recording until full, then that data removed"
run="$WORK/console-full"
small_disk "$run/disk" 64m
head -c $(( 24 << 20 )) /dev/zero >"$run/disk/other-data"
"$SIM" --ids 100 --model 33 --interval-ms 500 --ping-rate 20 --ping-beams 256 --ping-lines 500 --ping-pattern noise \
  --fixed-geometry --run-time 900 >"$run/sonarsim.log" 2>&1 &
sim=$!; pids+=("$sim")
"$CONSOLE" --seconds 600 --performance-level 2 --record "$run/disk/rec" --record-format log-set --log "$run/console.log" \
  >"$run/console.out" 2>"$run/console.err" &
console=$!; pids+=("$console")
wait_for 180 grep -q 'disk full at ' "$run/console.out" || fail "the console never told of the full disk"
wait_for 60 grep -q 'files-finished' "$run/console.out" || fail "the stopped set was not finished"
rm -f "$run/disk/other-data"
wait_for 60 grep -q 'recording again in ' "$run/console.out" || fail "the console did not record again"
sleep 3   # about 7 MB of the new set: short of filling the disk again
kill -TERM "$console"; wait "$console" 2>/dev/null && status=0 || status=$?
kill -TERM "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true
mapfile -t sets < <(find "$run/disk" -name '*.dat' | sort)
read -r written_records written_images <<<"$(on_disk "${sets[@]}")"
read -r log_records log_images <<<"$(reported_in_log "$run/console.log")"
summary_images="$(grep -o 'recorded=[0-9]*' "$run/console.out" | tail -n 1 | cut -d= -f2)"
error_lines=$(grep -c 'recorder-error' "$run/console.out" || true)
full_lines=$(grep -c 'recorder-error "disk full at ' "$run/console.out" || true)
echo "  sets: ${#sets[@]}; exit status $status; $(grep -c 'recording again in ' "$run/console.out") start(s) again"
echo "  written (on disk): $written_records records, $written_images images"
echo "  reported: summary recorded=$summary_images images; log: $log_records records, $log_images images"
echo "  error lines on standard output: $error_lines ($full_lines naming the full disk): $(grep 'recorder-error' "$run/console.out" | sed 's/^.*recorder-error //' | head -n 3 | tr '\n' ' ')"
echo "  standard error: $(wc -l <"$run/console.err") line(s): $(head -c 300 "$run/console.err" | tr '\n' ' ')"
grep -h 'Log set closed' "$run/console.log" | sed 's/^.*(Log set closed/    Log set closed/; s/)$//'
[ "$written_records" = "$log_records" ] && [ "$written_images" = "$log_images" ] && [ "$written_images" = "$summary_images" ] ||
  { reported_equal=0; fail "reported differs from written"; }
[ "$full_lines" = 1 ] && [ "$error_lines" = 1 ] || { full_lines_ok=0; fail "$error_lines error lines, $full_lines naming the full disk"; }
check_replays "$run" "${sets[@]}"

# ---- 2. the window on a full disk ----
window_run() {   # window_run NAME SIZE LEFT_BEFORE FILL_WHEN_RECORDING(0|1) EXPECT_AGAIN(0|1)
  local name="$1" size="$2" left="$3" fill="$4" again="$5" dir="$WORK/$1" pid status
  echo "== window: $size file system left with $(( left >> 10 )) kB$([ "$fill" = 1 ] && echo ', filled up once the recording runs'), then room made"
  mkdir -p "$dir/home" "$dir/config/Vellmora" "$dir/data/Vellmora/Halvorn" "$dir/cache" "$dir/runtime" "$dir/tmp"
  chmod 700 "$dir/runtime"
  small_disk "$dir/disk" "$size"
  fill_to "$dir/disk/other-data" "$left"
  cat >"$dir/config/Vellmora/Halvorn.conf" <<EOF
[app_data]
log_on_startup=true
default_folder=$dir/disk/rec
data_format=0
EOF
  cat >"$dir/data/Vellmora/Halvorn/default.nrp" <<EOF
<?xml version="1.0" encoding="utf-8"?>
<project><application><version>1</version></application><devices><device><type>14</type><id>100</id><enabled>true</enabled><online>true</online></device></devices></project>
EOF
  "$SIM" --ids 100 --model 30 --interval-ms 200 --ping-rate 20 --ping-beams 256 --ping-lines 200 \
    --ping-transducer-bit 0 --run-time 900 >"$dir/sonarsim.log" 2>&1 &
  local sim=$!; pids+=("$sim")
  env HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" \
    XDG_RUNTIME_DIR="$dir/runtime" TMPDIR="$dir/tmp" HALVORN_GUI_WATCHDOG=100 "$WINDOW" >"$dir/program.log" 2>&1 &
  pid=$!; pids+=("$pid")
  if [ "$fill" = 1 ]; then
    # Recording: its description is on disk and records follow it; the
    # window has the writer's first report, its first look at the space.
    wait_for 180 bash -c "find '$dir/disk/rec' -name '*.cfg' 2>/dev/null | grep -q . && find '$dir/disk/rec' -name '*.dat' -size +100k 2>/dev/null | grep -q . && grep -q 'Recording into $dir/disk/rec' '$dir/program.log'" ||
      fail "$name: the recording did not start"
    fill_now "$dir/disk"
  fi
  wait_for 180 grep -q 'Log set closed: ' "$dir/program.log" || fail "$name: the stopped set was not closed"
  if [ "$fill" = 1 ]; then make_room "$dir/disk" "$size"; fi
  rm -f "$dir/disk/other-data"
  local started=0
  if wait_for 30 grep -q 'Recording again in ' "$dir/program.log"; then
    started=1
    # The new set grows to a few megabytes.
    wait_for 120 bash -c "find '$dir/disk/rec' -name '*.dat' -size +3M | grep -q ." || fail "$name: the new set does not grow"
  fi
  kill -TERM "$pid"
  wait_for 120 bash -c "! kill -0 $pid 2>/dev/null" || { fail "$name: the window did not close"; kill -KILL "$pid"; }
  wait "$pid" 2>/dev/null && status=0 || status=$?
  kill -TERM "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true
  # A set archived whole (.vqf) has no data file left. A set the full disk
  # ended is archived once there is room; an archive that is not whole
  # (left beside its set's files, which are kept) is a fault.
  local sets=() broken=0 file
  while IFS= read -r file; do
    case "$file" in
      *.vqf) if unzip -tq "$file" >/dev/null 2>&1; then sets+=("$file"); else broken=$(( broken + 1 )); fi ;;
      *) sets+=("$file") ;;
    esac
  done < <(find "$dir/disk/rec" -name '*.dat' -o -name '*.vqf' | sort)
  local wr wi lr li
  read -r wr wi <<<"$(on_disk "${sets[@]}")"
  read -r lr li <<<"$(reported_in_log "$dir/program.log")"
  local full low failed errors
  full=$(grep -c 'Recording: disk full at ' "$dir/program.log" || true)
  low=$(grep -c 'Recording: insufficient disk space' "$dir/program.log" || true)
  failed=$(grep -c 'Failed to log data in ' "$dir/program.log" || true)
  errors=$(grep -c '\[error\]' "$dir/program.log" || true)
  echo "  sets: ${#sets[@]} ($(printf '%s ' "${sets[@]##*/}")); $broken archive(s) not whole left beside them; exit status $status; started again by itself: $started"
  echo "  written (on disk): $wr records, $wi images; reported (log): $lr records, $li images"
  echo "  the window told: $full time(s) of the full disk, $low of low space, $failed of failed writes; $errors error line(s) in its log: $(grep '\[error\]' "$dir/program.log" | sed 's/^.*\[error\] //' | cut -c1-160 | head -n 3 | tr '\n' '|')"
  grep -h 'Recording: disk full at \|Recording: insufficient disk space' "$dir/program.log" | sed 's/^.*(Recording/    Recording/; s/)$//' || true
  grep -h 'Log set closed' "$dir/program.log" | sed 's/^.*(Log set closed/    Log set closed/; s/)$//'
  echo "  $(grep -o 'GUI watchdog at the end: .*' "$dir/program.log" | cut -c1-160)"
  [ "$wr" = "$lr" ] && [ "$wi" = "$li" ] || { reported_equal=0; fail "$name: reported differs from written"; }
  [ "$broken" = 0 ] || fail "$name: $broken archive(s) not whole"
  # Told once: of the full disk, or (on a volume under the window's limit) of the low space it saw first.
  if [ "$fill" = 1 ]; then
    [ "$full" = 1 ] && [ "$low" = 0 ] && [ "$failed" = 0 ] || { full_lines_ok=0; fail "$name: $full full-disk notices, $low low-space, $failed failed writes"; }
  else
    [ $(( full + low )) = 1 ] && [ "$failed" = 0 ] || { full_lines_ok=0; fail "$name: $full full-disk notices, $low low-space, $failed failed writes"; }
  fi
  [ "$started" = "$again" ] || fail "$name: started again $started, expected $again"
  check_replays "$dir" "${sets[@]}"
}
window_run window-64m 64m $(( 32 << 10 )) 0 0
window_run window-240m 240m $(( 150 << 20 )) 1 1

# ---- 3. the console killed while it records ----
echo "== console: killed with SIGKILL $KILLS times while it records a log set"
run="$WORK/kills"
small_disk "$run/disk" 1g
"$SIM" --ids 100 --model 33 --interval-ms 500 --ping-rate 20 --ping-beams 64 --ping-lines 128 --run-time 900 \
  >"$run/sonarsim.log" 2>&1 &
sim=$!; pids+=("$sim")
RANDOM=20261231
killed_ok=0
for k in $(seq "$KILLS"); do
  threshold=$(( 50000 + RANDOM * 40 ))
  before="$(find "$run/disk" -name '*.dat' | sort)"
  "$CONSOLE" --seconds 600 --performance-level 2 --record "$run/disk/rec" --record-format log-set \
    >"$run/console-$k.out" 2>"$run/console-$k.err" &
  console=$!
  file=""
  grown() {
    local f
    for f in $(find "$run/disk" -name '*.dat'); do
      grep -qxF "$f" <<<"$before" && continue
      [ "$(stat -c %s "$f")" -ge "$threshold" ] && { file="$f"; return 0; }
    done
    return 1
  }
  wait_for 120 grown || { fail "kill $k: the recording did not grow"; kill -KILL "$console"; continue; }
  kill -KILL "$console"; wait "$console" 2>/dev/null || true
  cfg="$(description_of "$file")"
  read -r records images <<<"$(on_disk "$file")"
  named="$(python3 -c 'import sys, xml.etree.ElementTree as E; print(E.parse(sys.argv[1]).getroot().find("lumoraDataRecord/node/logFileName").text)' "$cfg" 2>/dev/null || true)"
  read -r replayed cut <<<"$(replay_by_description "$cfg" "$run/replay-$k")"
  ok=0
  [ "$named" = "$(basename "$file")" ] && [ "$replayed" = "$images" ] && [ "$images" -gt 0 ] && ok=1
  killed_ok=$(( killed_ok + ok ))
  echo "  kill $k at $(stat -c %s "$file") bytes: $records records ($images images) on disk; .cfg $( [ -n "$named" ] && echo "names $named" || echo "missing or not whole"); replayed by it: $replayed images$([ "$cut" -gt 0 ] && echo ', cut short (said so)')"
  [ "$ok" = 1 ] || fail "kill $k does not replay by its .cfg"
done
kill -TERM "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true

echo "== verdicts"
echo "  reported equals written in every run: $([ "$reported_equal" = 1 ] && echo yes || echo no)"
echo "  the full disk told once per run (the 64 MB window: or the low space it saw first), no write-failure line: $([ "$full_lines_ok" = 1 ] && echo yes || echo no)"
echo "  full-disk sets replayed whole by their .cfg: $replays_whole of $replays_tried"
echo "  kills replayable by their .cfg: $killed_ok of $KILLS"
[ "$ALL_OK" = 1 ]
