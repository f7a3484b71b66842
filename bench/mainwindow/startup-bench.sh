#!/usr/bin/env bash
# Start-up of Halvorn to its shown main window, and its memory once idle,
# beside an empty Qt window program started the same way: each on the private
# X server of the GUI test runner, in a private network namespace, with a
# fresh home and settings store. The program's splash keeps its 2.5 s floor;
# the figure reported is the time after it.
#   bench/mainwindow/startup-bench.sh [build folder, default build/release] [runs, default 3]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${1:-$ROOT/build/release}"
RUNS="${2:-3}"
if [ -z "${HALVORN_XVFB_DISPLAY:-}" ]; then
  exec "$ROOT/tests/support/in-netns.sh" "$ROOT/halvorn/application/testsupport/run-in-xvfb.sh" \
    bash "$0" "$BUILD" "$RUNS"
fi

SPLASH_MS=2500
IDLE_SECONDS=5

now_ms() { date +%s%3N; }

# Waits for a shown top-level window with this title at least 800 pixels wide.
wait_for_window() {
  local title="$1" deadline=$(( $(now_ms) + 120000 ))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    if xwininfo -root -children 2>/dev/null | grep -F "\"$title\"" | grep -Eq ' (8[0-9]{2}|9[0-9]{2}|[1-9][0-9]{3})x[0-9]+'; then
      return 0
    fi
    sleep 0.01
  done
  return 1
}

# One run: prints "<ms to window> <idle RSS in kB>".
measure() {
  local title="$1"; shift
  local home; home="$(mktemp -d)"
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime" "$home/tmp"
  chmod 700 "$home/runtime"
  local start; start="$(now_ms)"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp" "$@" >/dev/null 2>&1 &
  local pid=$!
  if ! wait_for_window "$title"; then
    kill "$pid" 2>/dev/null || true
    echo "no window titled $title" >&2
    exit 1
  fi
  local shown=$(( $(now_ms) - start ))
  sleep "$IDLE_SECONDS"
  local rss; rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  echo "$shown $rss"
}

best() { sort -n | head -n 1; }

program_ms=(); program_kb=(); empty_ms=(); empty_kb=()
for _ in $(seq "$RUNS"); do
  read -r ms kb < <(measure "Halvorn" "$BUILD/halvorn/mainwindow/Halvorn")
  program_ms+=("$ms"); program_kb+=("$kb")
  read -r ms kb < <(measure "Empty Window" "$BUILD/bench/mainwindow/empty_window_reference")
  empty_ms+=("$ms"); empty_kb+=("$kb")
done

p_ms="$(printf '%s\n' "${program_ms[@]}" | best)"
p_kb="$(printf '%s\n' "${program_kb[@]}" | sort -n | tail -n 1)"
e_ms="$(printf '%s\n' "${empty_ms[@]}" | best)"
e_kb="$(printf '%s\n' "${empty_kb[@]}" | sort -n | tail -n 1)"
after_splash=$(( p_ms - SPLASH_MS ))
echo "Halvorn:       window shown after ${p_ms} ms (${after_splash} ms after the ${SPLASH_MS} ms splash), idle RSS $(( p_kb / 1024 )) MB"
echo "empty window:  window shown after ${e_ms} ms, idle RSS $(( e_kb / 1024 )) MB"
echo "ratio:         start-up after the splash $(awk -v a="$after_splash" -v b="$e_ms" 'BEGIN { printf "%.1f", a / b }')x, memory $(awk -v a="$p_kb" -v b="$e_kb" 'BEGIN { printf "%.1f", a / b }')x"
echo "limits:        start-up after the splash under 1500 ms: $([ "$after_splash" -lt 1500 ] && echo met || echo MISSED); idle memory under 250 MB: $([ "$p_kb" -lt $(( 250 * 1024 )) ] && echo met || echo MISSED)"
