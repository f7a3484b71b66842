#!/usr/bin/env bash
# Runs a command on a private X server: Xvfb picks a free display itself
# (-displayfd), so tests run side by side never race for one.
set -euo pipefail
fifo_dir="$(mktemp -d)"
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo_dir/display" 2>/dev/null &
xvfb_pid=$!
cleanup() { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -rf "$fifo_dir"; }
trap cleanup EXIT
read -r display <"$fifo_dir/display"
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb HALVORN_XVFB_DISPLAY="$DISPLAY"
"$@"
