#!/usr/bin/env bash
# Sets up a fresh machine, builds Halvorn and runs its main job: the Halvorn
# window against a simulated pinging imaging sonar, both inside a private
# network namespace so nothing leaves this machine. The window opens with the
# sonar found, online and pinging, its live fan in the view grid, and the
# recorder recording into a folder under build/. On a machine with a display
# the window opens there; without one (DISPLAY unset) it runs on a private
# Xvfb server and screenshots of the window are written every few seconds
# into a folder the script names. After the run time the window is closed as
# its close box does, the recording is archived, and a summary line follows.
#
#   scripts/run-demo.sh [SECONDS]             the window (default 30 seconds)
#   scripts/run-demo.sh --console [SECONDS]   the headless console client
#                                             instead: it prints every message
#                                             of the back end, records, then
#                                             replays the recording
#   scripts/run-demo.sh --suite [SECONDS]     the whole suite: every simulator
#                                             of the tree, the window with all
#                                             their devices recording, then
#                                             the window replaying the
#                                             recording, a summary line per
#                                             family (always on a private X
#                                             server, with screenshots)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
MODE=window
if [ "${1:-}" = "--console" ] || [ "${1:-}" = "--suite" ]; then
  MODE="${1#--}"
  shift
fi
case "${1:-}" in
  ''|*[!0-9]*) [ -z "${1:-}" ] || { echo "usage: $0 [--console|--suite] [SECONDS]" >&2; exit 2; } ;;
esac
if [ "$MODE" = console ]; then SECONDS_TO_RUN="${1:-10}"; else SECONDS_TO_RUN="${1:-30}"; fi
bash "$ROOT/scripts/setup.sh"
# Only the programs the main job runs: the tests build with the test command.
if [ "$MODE" = suite ]; then
  bash "$ROOT/scripts/build.sh" release Halvorn sonarsim-program nmeasim-run ahrssim-run depthsim-run \
    altimetersim-run kestrelsim-run bathysim-run scanheadsim-run navhubsim-run
else
  bash "$ROOT/scripts/build.sh" release Halvorn sonarsim-program halvorn-console nmeasim-run
fi
BIN="$ROOT/build/release"
STAMP="$(date -u +%Y-%m-%d-%H%M%S)"
RECORDING="$ROOT/build/demo-recordings/$STAMP"
mkdir -p "$RECORDING"
echo "the main job records into $RECORDING"

if [ "$MODE" = console ]; then
  exec "$ROOT/tests/support/in-netns.sh" bash -c '
    set -u
    "$1/tools/sonarsim/sonarsim" --ids 100 --model 33 --interval-ms 500 --ping-rate 10 --ping-beams 512 --ping-lines 512 --run-time "$2" >/dev/null &
    "$1/halvorn/console/client/halvorn-console" --seconds "$2" --performance-level 2 --record "$3" --record-format log-set
    wait
    description="$(find "$3" -name "*.cfg" | sort | head -n 1)"
    if [ -z "$description" ]; then
      echo "nothing was recorded in $3" >&2
      exit 1
    fi
    # The replay keeps the recorded pace; it ends after the last record.
    "$1/halvorn/console/client/halvorn-console" --replay "$description" --seconds "$(( $2 * 2 + 10 ))" --listen-only
  ' demo "$BIN" "$SECONDS_TO_RUN" "$RECORDING"
fi

RUN="$ROOT/build/demo-runs/$STAMP"
SHOTS="$RUN/screenshots"
mkdir -p "$RUN/home" "$RUN/config/Vellmora" "$RUN/data" "$RUN/cache" "$RUN/runtime" "$RUN/tmp" "$SHOTS"
chmod 700 "$RUN/runtime"
# A settings store of the run's own: the user's stays untouched. The
# recorder starts with the program and writes log sets into the recording folder.
cat > "$RUN/config/Vellmora/Halvorn.conf" <<EOF
[app_data]
log_on_startup=true
default_folder=$RECORDING
data_format=0
EOF
mkdir -p "$RUN/data/Vellmora/Halvorn"
if [ "$MODE" = suite ]; then
  bash "$ROOT/scripts/demo/suite-folder.sh" "$RUN"
  echo "the suite runs on a private X server; screenshots go to $SHOTS"
  exec "$ROOT/tests/support/in-netns.sh" bash "$ROOT/scripts/demo/suite-run.sh" "$BIN" "$RUN" "$SECONDS_TO_RUN" "$RECORDING"
fi
# The run's default project names the simulated sonar (type 14, id 100) and
# has it online; the window saves its own state there when it closes.
cp "$ROOT/scripts/demo/sonar-online.nrp" "$RUN/data/Vellmora/Halvorn/default.nrp"
if [ -z "${DISPLAY:-}" ]; then
  echo "no display: the window runs on a private X server; screenshots go to $SHOTS"
else
  echo "the window opens on $DISPLAY"
fi
exec "$ROOT/tests/support/in-netns.sh" bash "$ROOT/scripts/demo/window-run.sh" "$BIN" "$RUN" "$SECONDS_TO_RUN" "$RECORDING"
