#!/usr/bin/env bash
# Repaints and CPU of a running program window over N seconds, as the X server and /proc see them.
# Usage: tools/bench/idle_repaints.sh PID WINDOW_ID [SECONDS]
# Prints damage events per second (how often the window really repaints), the megapixels a second
# they cover, and CPU % of one core. After `xdotool windowunmap WINDOW_ID` (what minimising does) a
# hidden window should neither repaint nor wake up.
# Needs Xvfb on $DISPLAY without a window manager, gcc, libx11-dev and libxdamage1.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=${BENCH_WORK:-/tmp/vellumo-bench-$(id -u)}
mkdir -p "$work"
[ -x "$work/xdamagecount" ] || gcc -O2 -o "$work/xdamagecount" "$here/xdamagecount.c" -lX11 -l:libXdamage.so.1
pid=$1
wid=$2
secs=${3:-10}
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks)
damage=$("$work/xdamagecount" "$wid" "$secs")
t1=$(ticks)
echo "$damage cpu_pct=$(awk -v d=$((t1 - t0)) -v s="$secs" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.1f", 100 * d / hz / s}')"
