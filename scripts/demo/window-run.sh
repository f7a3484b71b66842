#!/usr/bin/env bash
# The window part of the main job, run inside the private network namespace
# by run-demo.sh: the simulated sonar and GPS receiver, the Halvorn window (on the display, or
# on a private Xvfb server with screenshots every few seconds), the close
# after the run time, and the summary line.
#   window-run.sh BUILD RUN-FOLDER SECONDS RECORDING-FOLDER
set -u
BIN="$1" RUN="$2" SECONDS_TO_RUN="$3" RECORDING="$4"
SHOTS="$RUN/screenshots"
SHOT_EVERY=5
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display number and writes it to the descriptor.
  exec 3>"$RUN/xvfb-display"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$RUN/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$RUN/xvfb-display" ] && break; sleep 0.1; done
  if [ ! -s "$RUN/xvfb-display" ]; then
    echo "the private X server did not start (see $RUN/xvfb.log)" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n 1 "$RUN/xvfb-display")"
  PRIVATE_X=1
else
  PRIVATE_X=0
  # The program gets a home folder of its own below: the display's key stays
  # the user's.
  export XAUTHORITY="${XAUTHORITY:-${HOME:-}/.Xauthority}"
fi

# The sonar pings a checkerboard of bearing sectors and range bands twenty
# times a second from its high-frequency transducer (bit 8 of its ping word
# clear, as the window configures it) and logs every command the host sends it.
"$BIN/tools/sonarsim/sonarsim" --ids 100 --model 30 --interval-ms 500 --ping-rate 20 --ping-beams 256 \
  --ping-lines 500 --ping-pattern checks --ping-transducer-bit 0 --run-time "$(( SECONDS_TO_RUN + 120 ))" --verbose >"$RUN/sonarsim.log" 2>&1 &
sim=$!
pids+=($sim)
# A GPS receiver on a pseudo-terminal, reached as COM5 through the run's COM
# port table: it sails a scripted track past the sonar's position.
"$BIN/tools/nmeasim/nmeasim" --rate 1 --seconds "$(( SECONDS_TO_RUN + 120 ))" --link "$RUN/gps-tty" >"$RUN/nmeasim.log" 2>&1 &
gps=$!
pids+=($gps)
for _ in $(seq 100); do [ -L "$RUN/gps-tty" ] && break; sleep 0.1; done
echo "COM5=$RUN/gps-tty" >"$RUN/comports.conf"

env HALVORN_COMPORT_MAP="$RUN/comports.conf" HOME="$RUN/home" XDG_CONFIG_HOME="$RUN/config" XDG_DATA_HOME="$RUN/data" XDG_CACHE_HOME="$RUN/cache" \
  XDG_RUNTIME_DIR="$RUN/runtime" TMPDIR="$RUN/tmp" QT_QPA_PLATFORM=xcb \
  "$BIN/halvorn/mainwindow/Halvorn" >"$RUN/halvorn.log" 2>&1 &
halvorn=$!
pids+=($halvorn)
echo "Halvorn runs for $SECONDS_TO_RUN s (its log: $RUN/halvorn.log)"

shots=0
started=$(date +%s)
next_shot=$(( started + SHOT_EVERY ))
while kill -0 "$halvorn" 2>/dev/null; do
  now=$(date +%s)
  [ $(( now - started )) -ge "$SECONDS_TO_RUN" ] && break
  if [ "$PRIVATE_X" = 1 ] && [ "$now" -ge "$next_shot" ]; then
    shot="$SHOTS/window-$(printf %03d $(( now - started ))).png"
    if ffmpeg -loglevel error -nostdin -f x11grab -video_size 1600x1000 -i "$DISPLAY" -frames:v 1 -y "$shot"; then
      shots=$(( shots + 1 ))
    fi
    next_shot=$(( now + SHOT_EVERY ))
  fi
  sleep 0.2
done

# Closed as its close box does: the recording is finished and archived.
status=0
if kill -0 "$halvorn" 2>/dev/null; then
  kill -TERM "$halvorn"
  for _ in $(seq 600); do kill -0 "$halvorn" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$halvorn" 2>/dev/null; then
    echo "Halvorn did not close within a minute" >&2
    kill -KILL "$halvorn"
    status=1
  fi
else
  echo "Halvorn ended before its run time (see $RUN/halvorn.log)" >&2
  status=1
fi
wait "$halvorn"
code=$?
[ "$code" -eq 0 ] || status=1
kill -TERM "$sim" "$gps" 2>/dev/null
wait "$sim" "$gps" 2>/dev/null

configs=$(grep -c "received sonar type 0x21" "$RUN/sonarsim.log")
pinged=$(sed -n 's/.*status messages, \([0-9]*\) pings.*/\1/p' "$RUN/sonarsim.log")
archive=$(find "$RECORDING" -name '*.vqf' | sort | head -n 1)
if [ -n "$archive" ]; then
  recorded="$(basename "$archive") ($(du -h "$archive" | cut -f1))"
else
  recorded="nothing"
  status=1
fi
[ "$configs" -gt 0 ] || status=1
epochs=$(sed -n 's/^nmeasim: \([0-9]*\) epochs written.*/\1/p' "$RUN/nmeasim.log")
echo "window run: ${SECONDS_TO_RUN} s, exit code $code, sonar 100 pinged ${pinged:-0} pings, online (${configs} ping configurations from the window), GPS on COM5 sent ${epochs:-0} NMEA epochs, recorded $recorded in $RECORDING, $shots screenshots$( [ "$PRIVATE_X" = 1 ] && echo " in $SHOTS")"
exit $status
