#!/usr/bin/env bash
# Sets up a fresh machine, builds the sanitizer flavour and runs every test.
# Tests that open sockets run in private network namespaces (loopback only).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" test
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
(cd "$ROOT/build/test" && ctest --output-on-failure -j"$(nproc)" --timeout 300)

# The libraries' threading under ThreadSanitizer: any report fails the test.
bash "$ROOT/scripts/build.sh" tsan
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
cd "$ROOT/build/tsan"
ctest --output-on-failure -j"$(nproc)" --timeout 600 -L threads
