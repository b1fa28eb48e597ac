#!/usr/bin/env bash
# Each page at rest: opens it alone in the root content (bench_page_idle, the sample service in the
# same process, signed in with the page's role, 1280×720), lets its entrance play, then measures with
# idle_repaints.sh while it is shown, again when it has been left alone for a while, and once its
# window is unmapped (hidden). Prints one line per page.
# Usage: tools/bench/idle_pages.sh BUILD_DIR [PAGE...]        (BUILD_DIR of a build with the tests on)
#   SECONDS_SHOWN (10), LEFT_ALONE_AT (25, 0 skips it) and SECONDS_HIDDEN (5) tune the windows.
# Needs Xvfb on $DISPLAY without a window manager, xdotool, gcc, libx11-dev and libxdamage1.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1
shift
bench="$build/bench_page_idle"
[ -x "$bench" ] || { echo "no $bench (build the tests first)" >&2; exit 2; }
pages=("$@")
[ "${#pages[@]}" -gt 0 ] || mapfile -t pages < <("$bench" list)
shown=${SECONDS_SHOWN:-10}
alone=${LEFT_ALONE_AT:-25}
hidden=${SECONDS_HIDDEN:-5}

printf '%-22s %-34s %-34s %s\n' page shown left_alone hidden
for page in "${pages[@]}"; do
  home=$(mktemp -d)
  out=$(mktemp)
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share "$bench" "$page" > "$out" 2> /dev/null &
  pid=$!
  started=$(date +%s)
  for _ in $(seq 300); do grep -q '^ready' "$out" && break; sleep 0.1; done
  wid=$(sed -nE 's/^ready pid=[0-9]+ window=([0-9]+).*/\1/p' "$out")
  if [ -z "$wid" ]; then
    echo "$page: did not open" >&2
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    rm -rf "$home" "$out"
    continue
  fi
  sleep 3 # the page's loads and its entrance
  a=$("$here/idle_repaints.sh" "$pid" "$wid" "$shown")
  b=-
  if [ "$alone" -gt 0 ]; then
    wait_for=$((started + alone - $(date +%s)))
    [ "$wait_for" -gt 0 ] && sleep "$wait_for"
    b=$("$here/idle_repaints.sh" "$pid" "$wid" "$shown")
  fi
  xdotool windowunmap "$wid"
  sleep 1
  c=$("$here/idle_repaints.sh" "$pid" "$wid" "$hidden" | sed -E 's/.*(cpu_pct=[0-9.]+).*/\1/')
  short() { sed -E 's/damage_events_per_s=([0-9.]+) mpixels_per_s=([0-9.]+) cpu_pct=([0-9.]+)/\1\/s \2Mpx\/s \3%/' <<< "$1"; }
  printf '%-22s %-34s %-34s %s\n' "$page" "$(short "$a")" "$(short "$b")" "$c"
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  rm -rf "$home" "$out"
done
