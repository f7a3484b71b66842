#!/usr/bin/env bash
# What damaged STEP files leave in a host that imports them through
# libMeshforge, beside the same import run in the host's own process (as the
# exports ran it before they used a child process). Needs the test flavour
# (AddressSanitizer's leak check counts the blocks):
#   HALVORN_JOBS=3 bash scripts/build.sh test meshforge_shared meshforge_import_host
#   bash bench/meshforge/damaged-files.sh [count, default 200]
# In the host's own process each file is imported by a host of its own (a
# damaged file can end the host), with the toolkit's signal handlers as the
# Meshforge program installs them, and without them; through the exports one
# host imports every file, without the handlers. Prints, per way, how many
# hosts ended by a fault, the blocks and bytes the leak check found at exit
# per file, and the host's heap growth per import; then the time of one
# import of an undamaged file each way.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="$ROOT/build/test"
HOST="$BUILD/libs/Meshforge/tests/meshforge_import_host"
LIBRARY="$BUILD/halvorn/mainwindow/Meshforge/libMeshforge.so"
CORPUS="$ROOT/libs/Meshforge/fuzz/step_import/corpus"
COUNT="${1:-200}"
for f in "$HOST" "$LIBRARY"; do
  [ -e "$f" ] || { echo "missing $f: build the test flavour first" >&2; exit 2; }
done
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
python3 "$ROOT/bench/meshforge/damage_step.py" "$WORK/damaged" "$COUNT" "$CORPUS"/*.stp
GOOD="$CORPUS/cube.stp"
# The suite's own sanitizer options, whatever the shell has set.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
unset LSAN_OPTIONS

# blocks and bytes of the leak check's summary in a host's output, "0 0" for none.
leaked() { sed -n 's/.*SUMMARY: AddressSanitizer: \([0-9]*\) byte(s) leaked in \([0-9]*\) allocation(s).*/\2 \1/p' "$1" | tail -1; }

in_own_process() {
  local signals="$1" ended=0 blocks=0 bytes=0 growth=0 counted=0
  for f in "$WORK"/damaged/*.stp; do
    local out="$WORK/out.txt" status=0
    "$HOST" --in-process $signals --repeat 1 "$GOOD" "$f" >"$out" 2>&1 || status=$?
    if ! grep -q "heap growth per import" "$out"; then
      ended=$((ended + 1))
      continue
    fi
    read -r b y <<<"$(leaked "$out")"
    blocks=$((blocks + ${b:-0})); bytes=$((bytes + ${y:-0}))
    g=$(sed -n 's/heap growth per import: \([-0-9.]*\) bytes/\1/p' "$out")
    growth=$(python3 -c "print($growth + $g)"); counted=$((counted + 1))
  done
  python3 - "$COUNT" "$ended" "$blocks" "$bytes" "$growth" "$counted" "$signals" <<'PY'
import sys
count, ended, blocks, bytes_, growth, counted, signals = sys.argv[1:]
count, ended, blocks, bytes_, counted = int(count), int(ended), int(blocks), int(bytes_), int(counted)
way = "in the host's process, " + ("with the toolkit's handlers" if signals else "without handlers")
print(f"{way}: {ended} of {count} hosts ended by a fault; of the {counted} that lived, "
      f"{blocks / max(counted, 1):.1f} blocks and {bytes_ / max(counted, 1):.0f} bytes leaked per file, "
      f"heap growth {float(growth) / max(counted, 1):.0f} bytes per import")
PY
}

through_exports() {
  local out="$WORK/out.txt" status=0
  "$HOST" --library "$LIBRARY" --repeat 1 "$GOOD" "$WORK"/damaged/*.stp >"$out" 2>&1 || status=$?
  if ! grep -q "heap growth per import" "$out"; then
    echo "through the exports: the host ended by a fault (status $status)"
    return
  fi
  read -r b y <<<"$(leaked "$out")"
  g=$(sed -n 's/heap growth per import: \([-0-9.]*\) bytes/\1/p' "$out")
  python3 -c "print(f'through the exports (one host, without handlers): exit status $status; '
                    f'{${b:-0} / $COUNT:.1f} blocks and {${y:-0} / $COUNT:.0f} bytes leaked per file, heap growth $g bytes per import')"
}

seconds_per_import() {
  local start end
  start=$(date +%s.%N)
  "$HOST" "$@" --repeat 20 "$GOOD" >/dev/null 2>&1
  end=$(date +%s.%N)
  python3 -c "print(f'{($end - $start) / 21:.3f}')"
}

echo "$COUNT damaged copies of the fixtures' STEP files; load $(cut -d' ' -f1-3 /proc/loadavg)"
in_own_process ""
in_own_process --toolkit-signals
through_exports
echo "one import of $(basename "$GOOD"), seconds (21 imports in one host, process start included):" \
     "in the host's process $(seconds_per_import --in-process)," \
     "through the exports $(seconds_per_import --library "$LIBRARY")"
