#!/usr/bin/env bash
# Compiles every header under app/ alone (a file that includes only it), so a header that leans on
# what its includer happened to include first fails here rather than in another batch of the batched
# build. Reads the flags of the app's own sources from <build>/compile_commands.json, without their
# precompiled headers (they would hide a missing Qt include). Lists every header that fails.
# Usage: tools/check_headers.sh [build dir (default build-test)] [jobs (default 2)] [header ...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-test}
jobs=${2:-2}
shift $(($# > 2 ? 2 : $#))
[ -f "$build/compile_commands.json" ] || {
  echo "check_headers: no $build/compile_commands.json (configure the build first)" >&2
  exit 2
}

work=$(mktemp -d "${TMPDIR:-/tmp}/vellumo-headers.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The union of the app sources' compiler, defines, include folders and language flags.
python3 - "$build/compile_commands.json" "$root/app" > "$work/flags" << 'EOF'
import json, shlex, sys
entries, app = json.load(open(sys.argv[1])), sys.argv[2]
compiler, flags = None, []
for e in entries:
    if not (e["file"].startswith(app + "/") or "/app/" in e.get("output", "") or "/app/" in e["file"]):
        continue
    args = shlex.split(e["command"]) if "command" in e else e["arguments"]
    compiler = compiler or args[0]
    i = 1
    while i < len(args):
        a = args[i]
        if a in ("-isystem", "-I"):
            pair = a + " " + args[i + 1]
            if pair not in flags: flags.append(pair)
            i += 2
            continue
        if a in ("-include", "-o", "-c", "-MF", "-MT", "-MQ"):
            i += 2
            continue
        if a.startswith(("-I", "-D", "-std=", "-fcoroutines", "-W")) and a != "-Winvalid-pch" and a not in flags:
            flags.append(a)
        i += 1
print(compiler)
print(" ".join(flags))
EOF
compiler=$(sed -n 1p "$work/flags")
read -r -a flags <<< "$(sed -n 2p "$work/flags")"

if [ $# -gt 0 ]; then
  headers=("$@")
else
  mapfile -t headers < <(cd app && git ls-files '*.h' | sort)
fi

check() {
  local header=$1 out
  out=$(printf '#include "%s"\n' "$header" | "$compiler" "${flags[@]}" -x c++ -fsyntax-only - 2>&1) || {
    printf 'FAIL %s\n%s\n' "$header" "$(printf '%s\n' "$out" | grep -m 3 'error' || true)"
    return 1
  }
}
export -f check
export compiler
export flags_joined="${flags[*]}"
# xargs runs a fresh shell per header; the flags travel as one word and split there.
failed=0
printf '%s\n' "${headers[@]}" | xargs -P "$jobs" -I{} bash -c \
  'read -r -a flags <<< "$flags_joined"; check "$1"' _ {} > "$work/log" || failed=1
if [ "$failed" = 1 ]; then
  cat "$work/log"
  echo "check_headers: $(grep -c '^FAIL' "$work/log") of ${#headers[@]} headers do not compile alone" >&2
  exit 1
fi
echo "check_headers: all ${#headers[@]} headers compile alone"
