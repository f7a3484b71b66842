# Sourced by the suite's run (suite-run.sh) and its performance bench
# (bench/mainwindow/suite-performance-bench.sh): starts every simulator of the
# suite, each serial one on its own pseudo-terminal (named COM5 to COM12 in
# RUN/comports.conf, the run's COM port table), the imaging sonar on loopback
# and the positioning hub on its local sockets. The caller sets BIN, RUN,
# and LIFETIME (the simulators' seconds: they outlive the window's start and
# its run, and are stopped by the caller), and holds the arrays pids, simulators and
# quit_fds (closing a quit_fds descriptor quits that simulator).
#
#   start_suite_simulators demo|full [SONARSIM OPTIONS...]
# "demo" slows the heads and the bathymetric sensor, as the suite's replay
# sends at most one record a pass of the back end; "full" runs every
# simulator at its own rate. The sonarsim options set the imaging sonar's
# pings (the suite's demo: five a second of 256 x 500).

# Starts a simulator that prints its pseudo-terminal's path first and names
# that terminal COM-NAME in the port table. Its standard input is a pipe the
# run holds open: the simulators that read commands there quit when it closes.
#   serial_simulator NAME COM-NAME PROGRAM [ARGUMENTS...]
serial_simulator() {
  local name="$1" com="$2"
  shift 2
  mkfifo "$RUN/$name.in"
  "$@" <"$RUN/$name.in" >"$RUN/$name.log" 2>&1 &
  pids+=($!)
  simulators+=($!)
  local fd
  exec {fd}>"$RUN/$name.in"
  quit_fds+=("$fd")
  for _ in $(seq 100); do [ -s "$RUN/$name.log" ] && break; sleep 0.1; done
  local tty
  tty="$(head -n 1 "$RUN/$name.log")"
  case "$tty" in
    /dev/*) echo "$com=$tty" >>"$RUN/comports.conf" ;;
    *) echo "$name did not start (see $RUN/$name.log)" >&2 ;;
  esac
}

# True when process PID holds every serial port of the run's port table open.
serial_ports_open() {
  local pid="$1" open port
  open="$(for fd in /proc/"$pid"/fd/*; do readlink "$fd"; done 2>/dev/null)"
  while IFS='=' read -r _ port; do
    port="$(readlink -f "$port")"
    grep -qxF "$port" <<<"$open" || return 1
  done <"$RUN/comports.conf"
}

start_suite_simulators() {
  local pace="$1"
  shift
  : >"$RUN/comports.conf"
  "$BIN/tools/sonarsim/sonarsim" --ids 100 --model 30 --interval-ms 500 "$@" --ping-pattern checks \
    --ping-transducer-bit 0 --run-time "$LIFETIME" --verbose >"$RUN/sonarsim.log" 2>&1 &
  pids+=($!)
  simulators+=($!)
  "$BIN/tools/nmeasim/nmeasim" --rate 1 --seconds "$LIFETIME" --link "$RUN/gps-tty" >"$RUN/nmeasim.log" 2>&1 &
  pids+=($!)
  simulators+=($!)
  for _ in $(seq 100); do [ -L "$RUN/gps-tty" ] && break; sleep 0.1; done
  echo "COM5=$RUN/gps-tty" >>"$RUN/comports.conf"
  serial_simulator ahrssim COM6 "$BIN/tools/ahrssim/ahrssim-run"
  serial_simulator depthsim COM7 "$BIN/tools/depthsim/depthsim-run" dbs 12.3 500
  serial_simulator altimetersim COM8 "$BIN/tools/altimetersim/altimetersim-run"
  serial_simulator kestrelsim COM9 "$BIN/tools/kestrelsim/kestrelsim-run"
  if [ "$pace" = demo ]; then
    serial_simulator bathysim COM10 "$BIN/tools/bathysim/bathysim-run" 40 7 1000
    serial_simulator scanhead COM11 "$BIN/tools/scanheadsim/scanheadsim-run" 2 250 sonar
    serial_simulator profiler COM12 "$BIN/tools/scanheadsim/scanheadsim-run" 15 500 sbp-digital
  else
    serial_simulator bathysim COM10 "$BIN/tools/bathysim/bathysim-run" 40 7
    serial_simulator scanhead COM11 "$BIN/tools/scanheadsim/scanheadsim-run" 2 50 sonar
    serial_simulator profiler COM12 "$BIN/tools/scanheadsim/scanheadsim-run" 15 50 sbp-digital
  fi
  # The positioning hub serves its sockets where the window looks for them in
  # the positioning mode (--PH2).
  "$BIN/tools/navhubsim/navhubsim" --directory "$RUN/runtime/halvorn" --seconds "$LIFETIME" \
    >"$RUN/navhubsim.log" 2>&1 &
  pids+=($!)
  simulators+=($!)
}
