#!/usr/bin/env bash
# Sets up a fresh machine, builds Halvorn and runs its main job: a simulated
# pinging sonar and the console client of Halvorn's back end, which prints
# every message the back end publishes (sonar status, device state, images),
# both inside a private network namespace so nothing leaves this machine.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_TO_RUN="${1:-10}"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" release
BIN="$ROOT/build/release"
exec "$ROOT/tests/support/in-netns.sh" bash -c '
  "$1/tools/sonarsim/sonarsim" --ids 100 --model 33 --interval-ms 500 --ping-rate 10 --ping-beams 512 --ping-lines 512 --run-time "$2" >/dev/null &
  "$1/halvorn/console/client/halvorn-console" --seconds "$2" --performance-level 2
  wait
' demo "$BIN" "$SECONDS_TO_RUN"
