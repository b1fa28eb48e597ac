#!/usr/bin/env bash
# The single-widget idle benches: each bench window (bench_home_page, bench_indigo_page,
# bench_comm_kit, in one of their modes) opened alone on a fresh HOME, its entrance let play, then
# measured with idle_repaints.sh while shown and once its window is unmapped (hidden). One line each.
# Usage: tools/bench/idle_widgets.sh BUILD_DIR [BENCH:MODE...]
#   e.g. tools/bench/idle_widgets.sh build-test home_page:dark comm_kit:shown comm_kit:covered
#   Without names every mode of the three benches; SECONDS_SHOWN (10) and SECONDS_HIDDEN (5) tune it.
# Needs Xvfb on $DISPLAY without a window manager, xdotool, gcc, libx11-dev and libxdamage1.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1
shift
names=("$@")
[ "${#names[@]}" -gt 0 ] || names=(home_page:dark home_page:light indigo_page:indigo indigo_page:indigo-bare
  indigo_page:indigo-cards indigo_page:indigo-button indigo_page:gold indigo_page:hero comm_kit:shown
  comm_kit:covered comm_kit:bare comm_kit:chain comm_kit:crest)
shown=${SECONDS_SHOWN:-10}
hidden=${SECONDS_HIDDEN:-5}

printf '%-26s %-34s %s\n' bench shown hidden
for name in "${names[@]}"; do
  bench="$build/bench_${name%%:*}"
  mode=${name#*:}
  [ -x "$bench" ] || { echo "no $bench (build the tests first)" >&2; exit 2; }
  home=$(mktemp -d)
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share "$bench" "$mode" > /dev/null 2>&1 &
  pid=$!
  wid=
  for _ in $(seq 300); do
    wid=$(xdotool search --onlyvisible --pid "$pid" 2> /dev/null | tail -1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  if [ -z "$wid" ]; then
    echo "$name: did not open" >&2
  else
    sleep 3 # its entrance
    a=$("$here/idle_repaints.sh" "$pid" "$wid" "$shown")
    xdotool windowunmap "$wid"
    sleep 1
    c=$("$here/idle_repaints.sh" "$pid" "$wid" "$hidden" | sed -E 's/.*(cpu_pct=[0-9.]+).*/\1/')
    short=$(sed -E 's/damage_events_per_s=([0-9.]+) mpixels_per_s=([0-9.]+) cpu_pct=([0-9.]+)/\1\/s \2Mpx\/s \3%/' <<< "$a")
    printf '%-26s %-34s %s\n' "$name" "$short" "$c"
  fi
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  rm -rf "$home"
done
