#!/usr/bin/env bash
# Sets up a fresh machine, builds Halvorn and runs its main job: a simulated
# pinging sonar and the console client of Halvorn's back end, which prints
# every message the back end publishes (sonar status, device state, images)
# while the log-set recorder records them into a folder under build/, both
# inside a private network namespace so nothing leaves this machine. Then the
# client replays the recording and prints the replayed messages the same way.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_TO_RUN="${1:-10}"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" release
BIN="$ROOT/build/release"
RECORDING="$ROOT/build/demo-recordings/$(date -u +%Y-%m-%d-%H%M%S)"
mkdir -p "$RECORDING"
echo "the main job records into $RECORDING"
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
