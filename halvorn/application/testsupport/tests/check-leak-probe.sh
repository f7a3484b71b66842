#!/usr/bin/env bash
# Runs the leaking probe under the GUI test runner: the run must fail, and
# LeakSanitizer must name both of the probe's own leaks.
set -uo pipefail
runner="$1"; probe="$2"
output="$("$runner" "$probe" 2>&1)"
status=$?
fail() { printf '%s\n' "$output" | tail -60; echo "check-leak-probe: $1" >&2; exit 1; }
[ "$status" -ne 0 ] || fail "the probe's leaks did not fail the run"
# Here-strings, not pipes: grep -q leaves at its first match, and under
# pipefail the writer's broken pipe would fail a search that matched.
grep -q "ERROR: LeakSanitizer" <<<"$output" || fail "no LeakSanitizer report"
for leak in leakFromTestBody leakFromClickHandler; do
  grep -q "$leak" <<<"$output" || fail "the leak in $leak was hidden"
done
echo "check-leak-probe: both of the probe's leaks reported"
