#!/usr/bin/env bash
# Video capture of a 1920x1080 window by the program's capture handler beside
# ffmpeg -f x11grab of the same display into the same codec, on a private
# 1920x1080 X server.
#   bench/mainwindow/video-capture-bench.sh [build folder, default build/release] [seconds] [rates]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${1:-$ROOT/build/release}"
SECONDS_PER_RUN="${2:-10}"
RATES="${3:-10,30}"
export HALVORN_XVFB_SCREEN=1920x1080x24
uptime
"$ROOT/halvorn/application/testsupport/run-in-xvfb.sh" \
  "$BUILD/bench/mainwindow/video_capture_bench" "$SECONDS_PER_RUN" "$RATES"
uptime
