#!/usr/bin/env bash
# Sets up a fresh machine, builds Halvorn and runs its main job: the sonar
# simulator and a LumoraHal host that prints what the simulated sonars send,
# both inside a private network namespace so nothing leaves this machine.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_TO_RUN="${1:-10}"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" release
BIN="$ROOT/build/release"
exec "$ROOT/tests/support/in-netns.sh" bash -c '
  "$1/tools/sonarsim/sonarsim" --count 2 --interval-ms 500 --run-time "$2" >/dev/null &
  "$1/tools/hal-demo/hal-demo" --port 52900 --seconds "$2"
  wait
' demo "$BIN" "$SECONDS_TO_RUN"
