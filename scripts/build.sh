#!/usr/bin/env bash
# Configures and builds one flavour of the tree into build/<flavour>:
#   release  optimised, what the main job runs, with the bench programs
#   test     with AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan     ThreadSanitizer, only the tests labelled "threads" and what they need
#   fuzz     clang's libFuzzer programs and what they link, nothing else
# Target names after the flavour build only those targets and what they need.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
FLAVOUR="${1:-release}"
TARGETS=()
ONLY=("${@:2}")
BUILD="$ROOT/build/$FLAVOUR"

# Every flavour fails on a compiler warning: the release flavour and the two
# CI builds (scripts/run-tests.sh) with GCC, the fuzz flavour with clang, which
# warns of things GCC lets pass.
case "$FLAVOUR" in
  release) OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DHALVORN_SANITIZE=OFF -DHALVORN_BUILD_BENCHMARKS=ON -DHALVORN_WERROR=ON) ;;
  test)    OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVORN_SANITIZE=ON -DHALVORN_BUILD_BENCHMARKS=OFF -DHALVORN_WERROR=ON) ;;
  tsan)    OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVORN_SANITIZE=OFF -DHALVORN_TSAN=ON -DHALVORN_WERROR=ON)
           TARGETS=(thread_tests) ;;
  fuzz)    OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVORN_FUZZ=ON -DHALVORN_BUILD_TESTS=OFF -DHALVORN_WERROR=ON
                    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "unknown flavour $FLAVOUR" >&2; exit 2 ;;
esac
if [ "${#ONLY[@]}" -gt 0 ]; then TARGETS=("${ONLY[@]}"); fi

# ccache keeps its cache outside the clone, so fresh clones reuse it.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/halvorn-ccache}"
# Paths relative to the clone, so other clones and worktrees share hits.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# Depend mode: on a miss ccache reads the compiler's own dependency file (every
# compile here writes one for ninja) instead of running the preprocessor a
# second time to hash its output, which cost a cold build 9 % more CPU than
# the compiles alone (2 % in depend mode). Hits are found as before, and the
# entries a cache already holds still hit.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
# rcc writes each resource file's time into its output, and a clone's files
# are as new as the clone: one fixed time keeps that output, and so its
# compile, the same in every clone.
export QT_RCC_SOURCE_DATE_OVERRIDE="${QT_RCC_SOURCE_DATE_OVERRIDE:-1}"
# The test, ThreadSanitizer and release flavours together outgrow ccache's
# 5 GB default, and a cache that evicts one flavour to fit another makes every
# warm run partly cold.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja "${OPTIONS[@]}" >/dev/null
# HALVORN_JOBS lowers the parallelism when several builds share the machine.
cmake --build "$BUILD" ${TARGETS:+--target "${TARGETS[@]}"} -- -j"${HALVORN_JOBS:-$(nproc)}"
