#!/usr/bin/env bash
# The staff lists' keystroke, filter chip and reload times (bench_list_search: the verification
# centre, the users page, the CRM readers, the mail log and the feed on the fake service on loopback,
# offscreen, 1280×900). Each list runs in a process of its own on a fresh HOME, RUNS times in turn, so
# a before and an after build compared in one call share the machine's load. A cell is
# "work/frame" in ms: the page's own work with the posted layout, then with a full repaint.
# Usage: tools/bench/list_search.sh BUILD_DIR [BUILD_DIR...] [--only NAME] [ROWS...]
#   e.g. tools/bench/list_search.sh /tmp/before/build-test build-test --only users 200 2000
#   RUNS (1) repeats every list; BUILD_DIR is a build with the tests on.
set -eu
builds=()
args=()
only=()
lists=(centre users readers mail feed)
while [ "$#" -gt 0 ]; do
  case "$1" in
    --only)
      only+=("$2")
      shift 2
      ;;
    *[!0-9]*)
      builds+=("$1")
      shift
      ;;
    *)
      args+=("$1")
      shift
      ;;
  esac
done
[ "${#builds[@]}" -gt 0 ] || { echo "usage: $0 BUILD_DIR [BUILD_DIR...] [--only NAME] [ROWS...]" >&2; exit 2; }
[ "${#only[@]}" -gt 0 ] && lists=("${only[@]}")
for b in "${builds[@]}"; do
  [ -x "$b/bench_list_search" ] || { echo "no $b/bench_list_search (build the tests first)" >&2; exit 2; }
done
runs=${RUNS:-1}
first=1
for _ in $(seq "$runs"); do
  for list in "${lists[@]}"; do
    for b in "${builds[@]}"; do
      home=$(mktemp -d)
      out=$(HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share QT_QPA_PLATFORM=offscreen \
        "$b/bench_list_search" --only "$list" "${args[@]}" 2> /dev/null)
      rm -rf "$home"
      if [ "$first" = 1 ]; then
        printf 'build  %s\n' "$(sed -n 2p <<< "$out")"
        first=0
      fi
      sed -n '3,$p' <<< "$out" | sed "s|^|$(basename "$(dirname "$(realpath "$b")")")/$(basename "$b")  |"
    done
  done
done
