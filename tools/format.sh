#!/usr/bin/env bash
# Formats every tracked and new C++ file in place. clang-format 14 rewraps some long Bengali string
# literals once more on a second pass, so it runs until a pass changes nothing (at most three).
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files -co --exclude-standard '*.cpp' '*.h')
[ -z "$files" ] && exit 0
for _ in 1 2 3; do
  echo "$files" | xargs clang-format --dry-run -Werror > /dev/null 2>&1 && exit 0
  echo "$files" | xargs clang-format -i
done
