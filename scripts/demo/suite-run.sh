#!/usr/bin/env bash
# The whole-suite part of the main job, run inside the private network
# namespace by run-demo.sh --suite: every simulator of the tree on its own
# pseudo-terminal (named COM5 to COM12 by the run's COM port table), the
# simulated imaging sonar on loopback and the positioning hub on its local
# sockets; the Halvorn window opens the suite's project and records for the
# run time, is closed as its close box does, and then starts again with the
# recording named on its command line, which replays it. Screenshots of both
# runs, then a summary line per family: records its simulator sent (where the
# simulator counts them), records in the log set (counted by
# logset_counts.py from the file's bytes) and records the replay handed on
# (the program's own count, written to its log when the replay ends), and the
# same for the records that move the vehicle carrying the imaging sonar. The
# project's camera captures from a V4L2 loopback device where the machine has
# one (fed a test picture by ffmpeg), and otherwise from the program's own
# test pattern (HALVORN_CAMERA_TEST_PATTERN in the window's environment).
#   suite-run.sh BUILD RUN-FOLDER SECONDS RECORDING-FOLDER
set -u
BIN="$1" RUN="$2" SECONDS_TO_RUN="$3" RECORDING="$4"
HERE="$(cd "$(dirname "$0")" && pwd)"
SHOTS="$RUN/screenshots"
SHOT_EVERY=5
LIFETIME=$(( SECONDS_TO_RUN * 3 + 180 ))
pids=()
simulators=()
quit_fds=()
cleanup() {
  for fd in "${quit_fds[@]}"; do eval "exec $fd>&-"; done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

exec 3>"$RUN/xvfb-display"
# -noreset: the server must not start over when the recording window, its
# last client, closes; a window that connects while it does is refused, and
# the replay's window is the next to connect.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset >"$RUN/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$RUN/xvfb-display" ] && break; sleep 0.1; done
if [ ! -s "$RUN/xvfb-display" ]; then
  echo "the private X server did not start (see $RUN/xvfb.log)" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$RUN/xvfb-display")"

# shellcheck source=suite-simulators.sh
. "$HERE/suite-simulators.sh"
# The imaging sonar pings a checkerboard five times a second; the heads and the
# bathymetric sensor are slowed as well, as the replay below sends at most one
# record a pass of the back end.
start_suite_simulators demo --ping-rate 5 --ping-beams 256 --ping-lines 500

# The first V4L2 loopback device, if any (the video devices the kernel makes
# without hardware): fed before the window lists its capture devices, and
# named in the project instead of the test pattern.
camera_source="test pattern source (no V4L2 loopback)"
for node in /sys/devices/virtual/video4linux/video*; do
  [ -r "$node/name" ] || continue
  device="/dev/$(basename "$node")"
  card="$(head -n 1 "$node/name")"
  ffmpeg -loglevel error -nostdin -re -f lavfi -i "testsrc2=size=640x480:rate=25" -pix_fmt yuyv422 -f v4l2 "$device" \
    >"$RUN/camera-feed.log" 2>&1 &
  pids+=($!)
  # The card name as XML text, then as sed's replacement text.
  card_xml="$(sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g' <<<"$card")"
  sed -i "s#<video_input>Test Pattern</video_input>#<video_input>$(sed 's/[&#\\]/\\&/g' <<<"$card_xml")</video_input>#" \
    "$RUN/data/Vellmora/Halvorn/default.nrp"
  camera_source="V4L2 loopback $device ($card) fed by ffmpeg"
  break
done

# Runs the window for SECONDS, or until its log holds a line matching UNTIL
# (a pattern, or "" for none), with screenshots named PREFIX-<second>.png,
# then closes it as its close box does; its exit code, or 1 when it would not
# close, goes to RUN/PREFIX.status. With PORTS_FIRST=1 the seconds count from
# the moment the window holds every serial port open (at most two minutes
# after its start): on a loaded machine the window takes a good part of a
# short run to open its devices, and a family whose device opened last would
# record nothing.
#   window_for SECONDS PREFIX UNTIL [HALVORN ARGUMENTS...]
window_for() {
  local seconds="$1" prefix="$2" until="$3"
  shift 3
  env HALVORN_COMPORT_MAP="$RUN/comports.conf" HALVORN_SONAR3D_TEST_POINTS=1 HALVORN_CAMERA_TEST_PATTERN=ball \
    HOME="$RUN/home" XDG_CONFIG_HOME="$RUN/config" \
    XDG_DATA_HOME="$RUN/data" XDG_CACHE_HOME="$RUN/cache" XDG_RUNTIME_DIR="$RUN/runtime" TMPDIR="$RUN/tmp" \
    QT_QPA_PLATFORM=xcb "$BIN/halvorn/mainwindow/Halvorn" "$@" >"$RUN/$prefix.log" 2>&1 &
  local halvorn=$!
  pids+=($halvorn)
  local started now next_shot waiting="${PORTS_FIRST:-0}" launched
  started=$(date +%s)
  launched=$started
  next_shot=$(( started + SHOT_EVERY ))
  while kill -0 "$halvorn" 2>/dev/null; do
    now=$(date +%s)
    if [ "$waiting" = 1 ]; then
      if serial_ports_open "$halvorn" || [ $(( now - launched )) -ge 120 ]; then
        serial_ports_open "$halvorn" || echo "Halvorn has not opened every serial port in 120 s" >&2
        echo "Halvorn opened its serial ports $(( now - launched )) s after its start; $seconds s from here"
        waiting=0
        started=$now
      fi
    fi
    [ "$waiting" = 0 ] && [ $(( now - started )) -ge "$seconds" ] && break
    if [ -n "$until" ] && grep -q "$until" "$RUN/$prefix.log"; then
      # One last picture of what the end shows.
      ffmpeg -loglevel error -nostdin -f x11grab -video_size 1600x1000 -i "$DISPLAY" -frames:v 1 -y \
        "$SHOTS/$prefix-$(printf %03d $(( now - started ))).png"
      break
    fi
    if [ "$now" -ge "$next_shot" ]; then
      ffmpeg -loglevel error -nostdin -f x11grab -video_size 1600x1000 -i "$DISPLAY" -frames:v 1 -y \
        "$SHOTS/$prefix-$(printf %03d $(( now - started ))).png"
      next_shot=$(( now + SHOT_EVERY ))
    fi
    sleep 0.2
  done
  if ! kill -0 "$halvorn" 2>/dev/null; then
    echo "Halvorn ended before its run time (see $RUN/$prefix.log)" >&2
  fi
  kill -TERM "$halvorn" 2>/dev/null
  for _ in $(seq 600); do kill -0 "$halvorn" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$halvorn" 2>/dev/null; then
    echo "Halvorn did not close within a minute" >&2
    kill -KILL "$halvorn"
    wait "$halvorn"
    echo 1 >"$RUN/$prefix.status"
    return
  fi
  wait "$halvorn"
  echo $? >"$RUN/$prefix.status"
}

echo "Halvorn records the suite for $SECONDS_TO_RUN s (its log: $RUN/record.log)"
PORTS_FIRST=1 window_for "$SECONDS_TO_RUN" record "" --PH2
# The simulators stop before the replay, so that only the recording reaches the window.
for fd in "${quit_fds[@]}"; do eval "exec $fd>&-"; done
quit_fds=()
for pid in "${simulators[@]}"; do kill -TERM "$pid" 2>/dev/null; done
for pid in "${simulators[@]}"; do wait "$pid" 2>/dev/null; done

status=0
archive=$(find "$RECORDING" -name '*.vqf' | sort | head -n 1)
if [ -z "$archive" ]; then
  echo "nothing was recorded in $RECORDING" >&2
  status=1
  recorded=""
else
  recorded="$(python3 "$HERE/logset_counts.py" "$archive")" || status=1
  # The replay records nothing of its own.
  sed -i 's/^log_on_startup=true/log_on_startup=false/' "$RUN/config/Vellmora/Halvorn.conf"
  # The replay keeps the recorded pace but sends at most one record a pass of
  # the back end, so a set that holds many records a second takes longer than
  # its recording did; the recorder logs what it sent when it reaches the end.
  REPLAY_LIMIT=$(( SECONDS_TO_RUN * 8 + 60 ))
  echo "Halvorn replays $(basename "$archive") to its end, at most $REPLAY_LIMIT s (its log: $RUN/replay.log)"
  window_for "$REPLAY_LIMIT" replay "Replayed from the log set" "$archive"
fi
replayed="$(sed -n 's/.*Replayed from the log set: \(.*\))$/\1/p' "$RUN/replay.log" 2>/dev/null | tail -n 1)"

python3 "$HERE/suite_summary.py" --seconds "$SECONDS_TO_RUN" --run "$RUN" --recorded "$recorded" \
  --replayed "$replayed" --archive "${archive:-}" --camera-source "$camera_source" || status=1
for step in record replay; do
  code=$(cat "$RUN/$step.status" 2>/dev/null || echo 1)
  [ "$code" = 0 ] || status=1
done
echo "$(find "$SHOTS" -name '*.png' | wc -l) screenshots in $SHOTS"
exit $status
