#!/usr/bin/env bash
# Sets up a fresh machine, builds the sanitizer flavour and runs every test.
# Tests that open sockets run in private network namespaces (loopback only).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
# Which folder may include which (halvorn/LAYERS.md), before any build time is spent.
python3 "$ROOT/scripts/check-layers.py"
# No document points at a file that is not in the tree.
python3 "$ROOT/scripts/check-doc-links.py"
bash "$ROOT/scripts/build.sh" test
# The sanitizers' options are the suite's own, whatever the caller's shell has
# set; the GUI tests' runner sets theirs itself (run-in-xvfb.sh).
unset LSAN_OPTIONS
# How the tests are split into processes is the suite's own too.
unset HALVORN_TEST_PER_TEST
# intercept_tls_get_addr=0: the runtime of GCC 12 takes a dynamic TLS block
# that happens to start 16 bytes past a page for an old-glibc header and
# reads a bogus range from it, and LeakSanitizer's tracer then dies on that
# range after every test has passed ("Tracer caught signal 11").
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
asan_status=0
# Two builds run beside the first stage's tests, at the lowest priority: the
# window's end-to-end entries leave processors idle while they wait on the
# program, its X server and the simulators, and the builds take only what
# they leave. They run as a process group of their own, in the script's
# session (where their priority holds against the tests), ended with the
# script if it is stopped; their output is printed after the tests'.
#  - The build merges a target's files a few to a compile, and leaves out the
#    bench programs; the release flavour compiles every file alone, the
#    benches too. Each merged file that changed since the main line (or that
#    reads a header whose includes changed) is compiled alone, for syntax
#    only, and each bench program made of or reading a file that changed is
#    built, a warning in it failing as one fails the build.
#  - The ThreadSanitizer flavour.
beside="$ROOT/build/beside-tests"
rm -rf "$beside"
mkdir -p "$beside"
set -m
(
  renice -n 19 -p "$BASHPID" >/dev/null
  status=0
  python3 "$ROOT/scripts/check-alone-compiles.py" "$ROOT/build/test" -j "${HALVORN_JOBS:-$(nproc)}" || status=$?
  echo "$status" >"$beside/alone-status"
  status=0
  bash "$ROOT/scripts/build.sh" tsan || status=$?
  echo "$status" >"$beside/tsan-build-status"
) </dev/null >"$beside/log" 2>&1 &
beside_pid=$!
set +m
trap 'kill -TERM -- "-$beside_pid" 2>/dev/null || true' EXIT
# A passing run leaves the last failing run's list where it was.
rm -f "$ROOT/build/test/Testing/Temporary/LastTestsFailed.log"
(cd "$ROOT/build/test" && ctest --output-on-failure -j"$(nproc)" --timeout 300) || asan_status=$?
wait "$beside_pid" || true
trap - EXIT
cat "$beside/log"
alone_status="$(cat "$beside/alone-status" 2>/dev/null || echo 1)"
tsan_build_status="$(cat "$beside/tsan-build-status" 2>/dev/null || echo 1)"

# The libraries' threading under ThreadSanitizer: any report fails the test.
# It runs whatever the first stage found, and the script fails if either did.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
tsan_status=0
rm -f "$ROOT/build/tsan/Testing/Temporary/LastTestsFailed.log"
if [ "$tsan_build_status" -eq 0 ]; then
  (cd "$ROOT/build/tsan" && ctest --output-on-failure -j"$(nproc)" --timeout 600 -L threads) || tsan_status=$?
else
  tsan_status=$tsan_build_status
fi
# CI keeps only the tail of what was printed, so the names of the tests that
# failed, and the end of their output, are repeated last.
for stage in test tsan; do
  failed="$ROOT/build/$stage/Testing/Temporary/LastTestsFailed.log"
  if [ -s "$failed" ]; then
    echo "run-tests: failed in build/$stage:" >&2
    sed 's/^/  /' "$failed" >&2
    python3 "$ROOT/scripts/print-failed-output.py" "$ROOT/build/$stage/Testing/Temporary/LastTest.log" "$failed" >&2 || true
  fi
done
[ "$alone_status" -eq 0 ] || echo "run-tests: the alone-compile check failed (exit $alone_status), its output above" >&2
[ "$tsan_build_status" -eq 0 ] || echo "run-tests: the ThreadSanitizer flavour did not build (exit $tsan_build_status), its output above" >&2
if [ "$asan_status" -ne 0 ] || [ "$tsan_status" -ne 0 ] || [ "$alone_status" -ne 0 ]; then
  echo "run-tests: sanitizer stage exit $asan_status, ThreadSanitizer stage exit $tsan_status, alone-compile check exit $alone_status" >&2
  exit 1
fi
