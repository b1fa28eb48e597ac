#!/usr/bin/env bash
# Reports what a clean build costs on two cores, as CI sees it: configures and builds everything in a
# fresh temporary folder with ccache off, pinned to two CPUs, then prints the wall time and the cost per
# thousand lines of C++ in app/ and tests/. With --test it also runs the whole suite and times it.
# Usage: tools/build_budget.sh [--test] [--keep]   (--keep leaves the build folder for a look)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

run_tests=0
keep=0
for arg in "$@"; do
  case $arg in
    --test) run_tests=1 ;;
    --keep) keep=1 ;;
    *)
      echo "usage: $0 [--test] [--keep]" >&2
      exit 2
      ;;
  esac
done

# Two CPUs of those this process may use.
cpus=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:2])))' 2> /dev/null || echo 0,1)
pin=()
command -v taskset > /dev/null 2>&1 && pin=(taskset -c "$cpus")

build=$(mktemp -d "${TMPDIR:-/tmp}/vellumo-budget.XXXXXX")
trap '[ "$keep" = 1 ] || rm -rf "$build"' EXIT
export CCACHE_DISABLE=1

now() { date +%s.%N; }
secs() { python3 -c "print(f'{$2 - $1:.0f}')"; }
mmss() { python3 -c "s=round($1); print(f'{s // 60} min {s % 60:02d} s')"; }

echo "clean build in $build on CPUs $cpus, ccache off"
t0=$(now)
"${pin[@]}" cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMO_BUILD_TESTS=ON > "$build/configure.log"
t1=$(now)
"${pin[@]}" cmake --build "$build" -j 2 > "$build/build.log" || {
  tail -n 40 "$build/build.log" >&2
  exit 1
}
t2=$(now)

lines=$(find app tests \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 cat | wc -l)
build_s=$(secs "$t0" "$t2")
echo "configure: $(secs "$t0" "$t1") s"
echo "build:     $(mmss "$build_s") (configure included)"
echo "lines:     $lines in app/ and tests/"
python3 -c "print(f'per 1000 lines: {$build_s / ($lines / 1000):.1f} s')"
echo "longest steps (s):"
awk 'NR > 1 { printf "%8.1f %s\n", ($2 - $1) / 1000, $4 }' "$build/.ninja_log" | sort -rn | head -n 8

if [ "$run_tests" = 1 ]; then
  t3=$(now)
  status=0
  (cd "$build" && QT_QPA_PLATFORM=offscreen "${pin[@]}" ctest -j 2 --output-on-failure > "$build/test.log") || status=$?
  t4=$(now)
  echo "tests:     $(mmss "$(secs "$t3" "$t4")")$([ "$status" = 0 ] || echo " (FAILED, see $build/test.log)")"
  echo "total:     $(mmss "$(secs "$t0" "$t4")")"
  [ "$status" = 0 ] || keep=1
fi
