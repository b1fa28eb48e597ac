#!/usr/bin/env bash
# Fails when tools/format.sh would change a C++ file (clang-format, column limit 110), naming the files.
set -uo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files -co --exclude-standard '*.cpp' '*.h' 2>/dev/null || true)
[ -z "$files" ] && exit 0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! echo "$files" | xargs clang-format --dry-run -Werror 2> "$log"; then
  echo "error: clang-format would change these files (run tools/format.sh):" >&2
  grep 'clang-format-violations' "$log" | sed 's/:.*//' | sort -u | sed 's/^/  /' >&2
  exit 1
fi
