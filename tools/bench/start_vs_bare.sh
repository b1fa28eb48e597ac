#!/usr/bin/env bash
# Start -> first painted frame of one or more builds of the program against a bare Qt window, measured
# the same way for all from the X server's side (window mapped, then the first repaint covering half the
# window). Runs them in turn, a fresh HOME each, so a before and an after build share one machine load;
# prints each one's median and its ratio to the bare window.
# Usage: tools/bench/start_vs_bare.sh PROGRAM [PROGRAM...] [PAIRS]
#   e.g. tools/bench/start_vs_bare.sh /tmp/before/build/vellumo_app build/vellumo_app 10
# Needs Xvfb on $DISPLAY without a window manager, gcc, libx11-dev and libxdamage1.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
programs=()
pairs=10
for a in "$@"; do
  if [[ "$a" =~ ^[0-9]+$ ]]; then pairs=$a; else programs+=("$a"); fi
done
[ "${#programs[@]}" -gt 0 ] || { echo "usage: $0 PROGRAM [PROGRAM...] [PAIRS]" >&2; exit 2; }
work=${BENCH_WORK:-/tmp/vellumo-bench-$(id -u)}
mkdir -p "$work"
[ -x "$work/xfirstpaint" ] || gcc -O2 -o "$work/xfirstpaint" "$here/xfirstpaint.c" -lX11 -l:libXdamage.so.1
[ -x "$work/bare/bare_qt" ] || {
  cmake -S "$here/bare" -B "$work/bare" -G Ninja > /dev/null && cmake --build "$work/bare" > /dev/null
}
run() { # name command -> paint ms
  local h
  h=$(mktemp -d)
  HOME=$h XDG_CONFIG_HOME=$h/.config XDG_DATA_HOME=$h/.local/share \
    "$work/xfirstpaint" -n "$1" -k 200 -t 30000 -- "$2" 2> /dev/null | sed -nE 's/.*paint_ms=([0-9.]+).*/\1/p'
  rm -rf "$h"
}
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

run Bare "$work/bare/bare_qt" > /dev/null # warm-up
for p in "${programs[@]}"; do run Vellumo "$p" > /dev/null; done
bare=()
declare -A times
for _ in $(seq "$pairs"); do
  bare+=("$(run Bare "$work/bare/bare_qt")")
  for i in "${!programs[@]}"; do times[$i]+="$(run Vellumo "${programs[$i]}") "; done
done
mb=$(median "${bare[@]}")
echo "bare Qt window: ${mb} ms (median of $pairs)"
for i in "${!programs[@]}"; do
  # shellcheck disable=SC2086
  mp=$(median ${times[$i]})
  echo "${programs[$i]}: ${mp} ms, ratio $(awk -v a="$mp" -v b="$mb" 'BEGIN {printf "%.2f", a/b}')"
done
