#!/usr/bin/env bash
# Fails when a C++ file is not formatted (clang-format, column limit 110).
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || true)
[ -z "$files" ] && exit 0
if ! echo "$files" | xargs clang-format --dry-run -Werror 2> /tmp/vellumo-format.log; then
  grep -m 20 'error' /tmp/vellumo-format.log || true
  echo "Formatting differs: run tools/format.sh"
  exit 1
fi
