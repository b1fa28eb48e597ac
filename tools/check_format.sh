#!/usr/bin/env bash
# Reports C++ files that clang-format (column limit 110) would change. It warns rather than fails:
# clang-format 14 does not settle on some long Bengali string literals (each pass rewraps them).
set -uo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || true)
[ -z "$files" ] && exit 0
if ! echo "$files" | xargs clang-format --dry-run -Werror 2> /tmp/vellumo-format.log; then
  n=$(grep -c 'clang-format-violations' /tmp/vellumo-format.log || true)
  echo "warning: $n formatting differences (tools/format.sh fixes most)"
fi
exit 0
