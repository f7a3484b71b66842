#!/usr/bin/env bash
# Builds the fuzz flavour and runs every fuzz target over its saved inputs:
#
#   scripts/run-fuzz.sh [seconds per target, default 60] [jobs per target, default 1] [target name pattern]
#
# For each target listed in build/fuzz/fuzz-targets.tsv:
#   - inputs that reach new code are merged into the target's corpus/ folder
#     in the tree, which is then minimised (libFuzzer -merge=1) so that it
#     stays small; files that survive keep their names;
#   - inputs that crash, leak, time out or run out of memory are saved in its
#     reproducers/ folder (crash-*, leak-*, timeout-*, oom-*), one per fault.
# The fuzzers' own output goes to build/fuzz/logs/<target>.log.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_PER_TARGET="${1:-60}"
JOBS="${2:-1}"
PATTERN="${3:-.}"
BUILD="$ROOT/build/fuzz"

# Several runs may share the build (each over its own targets): one builds
# at a time.
mkdir -p "$BUILD"
flock "$BUILD.lock" bash "$ROOT/scripts/build.sh" fuzz

# The sanitizers' reports carry a token of the faulting stack, by which the
# fuzzer keeps one reproducer per fault and goes on fuzzing.
export ASAN_OPTIONS="${ASAN_OPTIONS:-dedup_token_length=3}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:dedup_token_length=3}"

# Files of $2 named as their twins of the same content in $1, where there is one.
keep_names() {
  local old="$1" merged="$2" file sum twin
  declare -A by_sum=()
  for file in "$old"/*; do
    [ -f "$file" ] && by_sum[$(sha1sum < "$file" | cut -d' ' -f1)]="$(basename "$file")"
  done
  for file in "$merged"/*; do
    [ -f "$file" ] || continue
    sum=$(sha1sum < "$file" | cut -d' ' -f1)
    twin="${by_sum[$sum]:-}"
    if [ -n "$twin" ] && [ "$twin" != "$(basename "$file")" ]; then mv "$file" "$merged/$twin"; fi
  done
}

mkdir -p "$BUILD/logs"
while IFS=$'\t' read -r name program dir; do
  [ -n "$name" ] || continue
  [[ "$name" =~ $PATTERN ]] || continue
  work="$BUILD/runs/$name"
  log="$BUILD/logs/$name.log"
  rm -rf "$work"
  mkdir -p "$work/found" "$work/merged" "$dir/corpus" "$dir/reproducers"
  before=$(find "$dir/reproducers" -type f | sort)

  echo "fuzz: $name for ${SECONDS_PER_TARGET}s, $JOBS job(s)"
  "$program" -fork="$JOBS" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$SECONDS_PER_TARGET" -max_len=8192 -timeout=30 \
    -artifact_prefix="$dir/reproducers/" "$work/found" "$dir/corpus" < /dev/null > "$log" 2>&1 || true
  grep -E '^#[0-9]+: cov' "$log" | tail -1 | sed "s/^/fuzz: $name /" || true

  "$program" -merge=1 -max_len=8192 -timeout=30 "$work/merged" "$dir/corpus" "$work/found" < /dev/null >> "$log" 2>&1
  keep_names "$dir/corpus" "$work/merged"
  find "$dir/corpus" -type f -delete
  cp "$work/merged"/* "$dir/corpus/" 2>/dev/null || true
  echo "fuzz: $name corpus $(find "$dir/corpus" -type f | wc -l) files, $(( $(cat "$dir/corpus"/* 2>/dev/null | wc -c) / 1024 )) KB"

  new=$(comm -13 <(echo "$before") <(find "$dir/reproducers" -type f | sort) | grep -v '^$' || true)
  if [ -n "$new" ]; then
    echo "fuzz: $name saved reproducers (see $log):"
    echo "$new" | sed 's/^/  /'
  fi
done < "$BUILD/fuzz-targets.tsv"
