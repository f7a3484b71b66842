# Sourced by the window's ping benches. BENCH_NAME names the bench in its
# messages; DEADLINE_S is each wait's limit in seconds.

count() { grep -c "^$1 " "$2" 2>/dev/null || true; }

# Waits until the trace holds N lines of the stage; fails at the deadline or
# when the program ends.
wait_for() {
  local stage="$1" wanted="$2" trace="$3" pid="$4" started="$5"
  while [ "$(count "$stage" "$trace")" -lt "$wanted" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then echo "$BENCH_NAME: the program ended early" >&2; return 1; fi
    if [ $(( $(date +%s) - started )) -gt "$DEADLINE_S" ]; then
      echo "$BENCH_NAME: only $(count "$stage" "$trace") of $wanted $stage pings in ${DEADLINE_S} s" >&2
      return 1
    fi
    sleep 0.05
  done
}
