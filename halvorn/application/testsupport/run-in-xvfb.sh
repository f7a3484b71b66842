#!/usr/bin/env bash
# Runs a GUI test program on a private X server: Xvfb picks a free display
# itself (-displayfd), so tests run side by side never race for one.
#
# The program's surroundings are set here, not taken from the caller's shell,
# so the result is the same on every machine: no accessibility bridge, Mesa's
# software renderer with its own defaults, and fixed sanitizer options. (The
# system libraries' one-time blocks are kept out of the leak report by the test
# main itself: see SystemLibraryWarmUp.h.)
set -euo pipefail
# A bench may ask for another screen (HALVORN_XVFB_SCREEN=1920x1080x24).
screen="${HALVORN_XVFB_SCREEN:-1280x1024x24}"
# The private session bus of in-secret-service.sh, when that runner started
# one: its keyring daemon is the test's own.
secret_bus="${HALVORN_TEST_KEYRING:+${DBUS_SESSION_BUS_ADDRESS:-}}"

while IFS='=' read -r name _; do
  case "$name" in
    QT_*|QML_*|LIBGL_*|MESA_*|GALLIUM_*|__GL*|__EGL*|LP_*|DISPLAY|WAYLAND_DISPLAY|XDG_SESSION_TYPE|\
    ASAN_OPTIONS|LSAN_OPTIONS|UBSAN_OPTIONS|GTK_MODULES|AT_SPI_BUS|DBUS_SESSION_BUS_ADDRESS)
      unset "$name" ;;
  esac
done < <(env)
export NO_AT_BRIDGE=1 QT_ACCESSIBILITY=0
fifo_dir="$(mktemp -d)"
# A session bus address that fails at once. Qt's X11 platform still asks for
# the session bus (its accessibility bridge) when the first widget is made,
# and with no address libdbus forks the test to launch a bus: a child forked
# from a sanitised, multi-threaded program can inherit a held allocator lock
# and never get to its exec, and the test then waits for it for good.
export DBUS_SESSION_BUS_ADDRESS="${secret_bus:-unix:path=$fifo_dir/no-session-bus}"
# intercept_tls_get_addr=0: the runtime of GCC 12 takes a dynamic TLS block
# that happens to start 16 bytes past a page for an old-glibc header and
# reads a bogus range from it, and LeakSanitizer's tracer then dies on that
# range after every test has passed ("Tracer caught signal 11").
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# ctest lists each program's tests before it runs them, one program after the
# other: a listing makes no window (the test main returns before its
# application), so it needs no server of its own.
if [ "${2:-}" = "--gtest_list_tests" ]; then
  rm -rf "$fifo_dir"
  exec "$@"
fi

xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$fifo_dir"
}
trap cleanup EXIT
# Many servers starting at once can collide on a display's lock and the loser
# ends without naming one: start again, and say why if it never comes up.
display=""
for attempt in 1 2 3 4 5; do
  rm -f "$fifo_dir/display"
  mkfifo "$fifo_dir/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo_dir/display" 2>"$fifo_dir/xvfb.log" &
  xvfb_pid=$!
  if read -r display <"$fifo_dir/display" && [ -n "$display" ]; then
    break
  fi
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  display=""
done
if [ -z "$display" ]; then
  echo "run-in-xvfb: Xvfb did not start:" >&2
  cat "$fifo_dir/xvfb.log" >&2 || true
  exit 1
fi
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb HALVORN_XVFB_DISPLAY="$DISPLAY"
"$@"
