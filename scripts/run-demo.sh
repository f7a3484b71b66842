#!/usr/bin/env bash
# Sets up a fresh machine, builds Halvorn and runs its main job: simulated
# sonars and the LumoraComms console host, which prints the sonar status it
# sees, both inside a private network namespace so nothing leaves this machine.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_TO_RUN="${1:-10}"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" release
BIN="$ROOT/build/release"
exec "$ROOT/tests/support/in-netns.sh" bash -c '
  "$1/tools/sonarsim/sonarsim" --ids 100 --interval-ms 500 --ping-rate 10 --ping-beams 256 --ping-lines 512 --run-time "$2" >/dev/null &
  "$1/EbrelSDK/src/device_interface/LumoraComms/tools/lmr-console/lmr-console" --seconds "$2" --sonar 100
  wait
' demo "$BIN" "$SECONDS_TO_RUN"
