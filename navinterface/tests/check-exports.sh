#!/usr/bin/env bash
# The library's dynamic symbol table defines exactly the expected names.
set -euo pipefail
export LC_ALL=C
library="$1"
expected="$2"
actual="$(nm -D --defined-only "$library" | awk '{print $NF}' | sort)"
if ! diff <(echo "$actual") <(grep -v '^#' "$expected" | sort); then
  echo "exported names differ from $expected" >&2
  exit 1
fi
echo "$(echo "$actual" | wc -l) names exported"
