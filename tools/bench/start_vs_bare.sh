#!/usr/bin/env bash
# Start -> first painted frame of one or more builds of the program against a bare Qt window, measured
# the same way for all from the X server's side (window mapped, then the first repaint covering half the
# window). Runs them in turn, a fresh HOME each, so a before and an after build share one machine load;
# prints each one's median and its ratio to the bare window, and the same for the main thread's CPU time
# up to the paint (its own work, apart from waiting on a loaded machine).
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
# Named by its source, so checkouts with another version of it sharing the folder each run their own.
xfp="$work/xfirstpaint-$(md5sum < "$here/xfirstpaint.c" | cut -c1-8)"
[ -x "$xfp" ] || gcc -O2 -o "$xfp" "$here/xfirstpaint.c" -lX11 -l:libXdamage.so.1
[ -x "$work/bare/bare_qt" ] || {
  cmake -S "$here/bare" -B "$work/bare" -G Ninja > /dev/null && cmake --build "$work/bare" > /dev/null
}
run() { # name command -> "paint_ms main_cpu_ms"
  local h
  h=$(mktemp -d)
  HOME=$h XDG_CONFIG_HOME=$h/.config XDG_DATA_HOME=$h/.local/share \
    "$xfp" -n "$1" -k 200 -t 30000 -- "$2" 2> /dev/null |
    sed -nE 's/.* paint_ms=([0-9.]+).* main_cpu_ms=(-?[0-9.]+).*/\1 \2/p'
  rm -rf "$h"
}
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

run Bare "$work/bare/bare_qt" > /dev/null # warm-up
for p in "${programs[@]}"; do run Vellumo "$p" > /dev/null; done
bare=()
bare_cpu=()
declare -A times cpus
for _ in $(seq "$pairs"); do
  read -r paint cpu <<< "$(run Bare "$work/bare/bare_qt")"
  bare+=("$paint")
  bare_cpu+=("$cpu")
  for i in "${!programs[@]}"; do
    read -r paint cpu <<< "$(run Vellumo "${programs[$i]}")"
    times[$i]+="$paint "
    cpus[$i]+="$cpu "
  done
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a/b}'; }
mb=$(median "${bare[@]}")
mc=$(median "${bare_cpu[@]}")
echo "bare Qt window: ${mb} ms, main thread ${mc} ms CPU (median of $pairs)"
for i in "${!programs[@]}"; do
  # shellcheck disable=SC2086
  mp=$(median ${times[$i]})
  # shellcheck disable=SC2086
  mpc=$(median ${cpus[$i]})
  echo "${programs[$i]}: ${mp} ms, ratio $(ratio "$mp" "$mb"); main thread ${mpc} ms CPU, ratio $(ratio "$mpc" "$mc")"
done
