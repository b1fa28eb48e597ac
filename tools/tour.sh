#!/usr/bin/env bash
# A walk through the real program, as each demo account sees it:
#
#   tools/tour.sh [--role R]... [--only AREA] [--out DIR] [--trees] [--jobs N]
#
# Builds the program, the sample service and the tour's driver in build-tour/, starts the sample
# service on a free loopback port and a private Xvfb on a free display, and for each role (default:
# the guest and every demo account) runs vellumo_app from a fresh home folder with the driver loaded
# (tools/tour/tour_agent.cpp, LD_PRELOAD). The driver opens every page of the role the way a person
# does: every tab and work item of the rail, then the pages they push along tools/tour/plan.txt,
# each in 1280×720 and 1920×1080, light and dark. It fails on a crash, a page that does not appear,
# a Qt painter or layout warning, a back control that shows where nothing can be popped or does
# nothing on a pushed page, and a scroll that leaves stale pixels behind (captures from the X server
# before and after a repaint of the whole window).
#
# Out (default build-tour/tour/): <role>/<area>/<page>-<size>-<look>.png, <role>/tour.txt (what was
# opened, every failure with the page it came on), <role>/program.log (the program's own log).
# --only AREA opens only the pages of app/screens/AREA (and the pages on the way); --trees also writes
# <page>-tree.txt, the widgets of each page, for writing the plan.
#
# --jobs N walks N roles at once, each on its own X display, all against the one service (the roles
# are taken in the order given, the next as soon as one ends). A role given more than once is walked
# that many times, the second into <role>-2/ and so on (to show a road holds).
#
# TOUR_PORT and TOUR_DISPLAY (e.g. 8837 and :137) fix the service's port and the X display instead
# (with --jobs N, one X server there with N screens, a lane on each: :137.0, :137.1, ...).
#
# The program reads nothing of this: the driver comes in through the environment the script sets
# (VELLUMO_TOUR_OUT, _ROLE, _EMAIL, _PASSWORD, _PLAN, _PAGES, _ONLY, _TREES) and only then acts.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

all_roles=(guest reader writer editor reviewer content_manager social_media pd_curator sub_admin admin)
declare -A passwords=(
  [reader]=reader123 [writer]=writer123 [editor]=editor123 [reviewer]=reviewer123
  [content_manager]=content123 [social_media]=social123 [pd_curator]=curator123
  [sub_admin]=subadmin123 [admin]=admin123)

roles=()
only=""
out="$root/build-tour/tour"
trees=""
jobs=1
while [ $# -gt 0 ]; do
  case "$1" in
    --role) roles+=("${2:?--role needs a role}"); shift 2 ;;
    --only) only="${2:?--only needs an area}"; shift 2 ;;
    --out) out="${2:?--out needs a folder}"; shift 2 ;;
    --trees) trees=1; shift ;;
    --jobs) jobs="${2:?--jobs needs a number}"; shift 2 ;;
    -h|--help) sed -n '2,31p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument: $1 (see --help)" >&2; exit 2 ;;
  esac
done
[ ${#roles[@]} -eq 0 ] && roles=("${all_roles[@]}")
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "--jobs needs a whole number from 1" >&2
  exit 2
fi
[ "$jobs" -gt ${#roles[@]} ] && jobs=${#roles[@]}
for r in "${roles[@]}"; do
  if [ "$r" != guest ] && [ -z "${passwords[$r]:-}" ]; then
    echo "no demo account for role '$r' (roles: ${all_roles[*]})" >&2
    exit 2
  fi
done
if [ -n "$only" ] && [ ! -d "app/screens/$only" ]; then
  echo "no area app/screens/$only" >&2
  exit 2
fi

tools/setup.sh

port_free() {
  python3 - "$1" <<'EOF'
import socket, sys
s = socket.socket()
# As the service binds: a port whose last connections are still closing (TIME_WAIT) is free.
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError:
    sys.exit(1)
EOF
}
free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The address of the service is built into the program: keep the last port while it is free, so
# a second tour rebuilds nothing.
build=build-tour
port=${TOUR_PORT:-}
if [ -n "$port" ] && ! port_free "$port"; then
  echo "TOUR_PORT $port is taken" >&2
  exit 2
fi
if [ -z "$port" ] && [ -f "$build/CMakeCache.txt" ]; then
  last=$(sed -n 's|^VELLUMO_API_BASE:STRING=http://127.0.0.1:\([0-9]*\)/api/$|\1|p' "$build/CMakeCache.txt")
  if [ -n "$last" ] && port_free "$last"; then port=$last; fi
fi
[ -z "$port" ] && port=$(free_port)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMO_BUILD_TESTS=OFF \
  -DVELLUMO_API_BASE="http://127.0.0.1:${port}/api/" > /dev/null
cmake --build "$build" -j "${TOUR_BUILD_JOBS:-3}" \
  --target vellumo_app vellumo_sample_service vellumo_sample_pushes vellumo_tour_agent

rm -rf "$out"
mkdir -p "$out"
# Every class of app/screens (and the shared widgets) with the area and file that hold it: the
# pictures are named after them. Classes of a source file too (a sheet kept inside its file).
for source in app/screens/*/*.h app/widgets/*.h app/widgets/*/*.h \
  app/screens/*/*.cpp app/widgets/*.cpp app/widgets/*/*.cpp; do
  dir=$(dirname "$source")
  area=$(basename "$dir")
  [ "$dir" = app/widgets ] && area=widgets
  page=$(basename "$source")
  page=${page%.*}
  page=${page%_screen}
  { grep -oE '^class [A-Za-z_][A-Za-z0-9_]* (final )?: public' "$source" || true; } |
    awk -v p="$area/$page" '{print $2, p}'
done > "$out/pages.txt"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2> /dev/null || true; done
}
trap cleanup EXIT

# Private X servers on displays nobody uses, well away from the usual ones: one per job, or one with
# a screen per job (each screen its own root window, so the lanes' windows never overlap).
start_display() {
  local n=$1 screens=${2:-1} xvfb s args=()
  if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then return 1; fi
  for s in $(seq 0 $(( screens - 1 ))); do args+=(-screen "$s" 1920x1080x24); done
  Xvfb ":$n" "${args[@]}" -nolisten tcp > "$out/xvfb-$n.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$xvfb" 2> /dev/null || break
    sleep 0.1
  done
  if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb" 2> /dev/null; then
    pids+=("$xvfb")
    return 0
  fi
  kill "$xvfb" 2> /dev/null || true
  return 1
}
displays=()
if [ -n "${TOUR_DISPLAY:-}" ]; then
  n=${TOUR_DISPLAY#:}
  n=${n%%.*}
  if ! start_display "$n" "$jobs"; then
    echo "Xvfb did not start on :$n:" >&2
    cat "$out/xvfb-$n.log" >&2 2> /dev/null || true
    exit 1
  fi
  for s in $(seq 0 $(( jobs - 1 ))); do displays+=(":$n.$s"); done
else
  for n in $(seq $(( 200 + $$ % 400 )) 999); do
    [ ${#displays[@]} -ge "$jobs" ] && break
    start_display "$n" && displays+=(":$n")
  done
  if [ ${#displays[@]} -lt "$jobs" ]; then
    echo "Xvfb did not start:" >&2
    cat "$out"/xvfb-*.log >&2 2> /dev/null || true
    exit 1
  fi
fi

"$build/vellumo_sample_service" --port "$port" > "$out/sample_service.log" 2>&1 &
service=$!
pids+=($service)
for _ in $(seq 100); do
  grep -q '^sample service on' "$out/sample_service.log" && break
  if ! kill -0 "$service" 2> /dev/null; then
    echo "The sample service did not start:" >&2
    cat "$out/sample_service.log" >&2
    exit 1
  fi
  sleep 0.1
done

run_role() {
  local walk=$1 display=$2 role home email password nobus t0 rc seconds pages pictures failures verdict
  role=${walk%%-[0-9]*}
  mkdir -p "$out/$walk"
  home=$(mktemp -d)
  email="" password=""
  if [ "$role" != guest ]; then
    email="$role@vellumo.test"
    password=${passwords[$role]}
  fi
  t0=$(date +%s)
  # A fresh home: the first run (the onboarding), the sample pushes in the inbox, nothing else. No
  # session bus either: the demo sessions stay out of the caller's keyring, and the program keeps
  # them for the run.
  nobus="unix:path=$home/no-session-bus"
  env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" DBUS_SESSION_BUS_ADDRESS="$nobus" "$build/vellumo_sample_pushes" \
    > /dev/null 2>&1 || true
  set +e
  env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" DBUS_SESSION_BUS_ADDRESS="$nobus" \
    DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    VELLUMO_TOUR_OUT="$out/$walk" VELLUMO_TOUR_ROLE="$role" VELLUMO_TOUR_EMAIL="$email" \
    VELLUMO_TOUR_PASSWORD="$password" VELLUMO_TOUR_PLAN="$root/tools/tour/plan.txt" \
    VELLUMO_TOUR_PAGES="$out/pages.txt" VELLUMO_TOUR_ONLY="$only" ${trees:+VELLUMO_TOUR_TREES=1} \
    LD_PRELOAD="$root/$build/tools/libvellumo_tour_agent.so" \
    timeout --kill-after=10 "${TOUR_ROLE_TIMEOUT:-2400}" "$build/vellumo_app" > "$out/$walk/program.log" 2>&1
  rc=$?
  set -e
  rm -rf "$home"
  seconds=$(( $(date +%s) - t0 ))
  pages=$(sed -n 's/^pages //p' "$out/$walk/result.txt" 2> /dev/null || true)
  pictures=$(sed -n 's/^pictures //p' "$out/$walk/result.txt" 2> /dev/null || true)
  failures=$(sed -n 's/^failures //p' "$out/$walk/result.txt" 2> /dev/null || true)
  verdict=clean
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    verdict="stuck: stopped after ${TOUR_ROLE_TIMEOUT:-2400} s"
  elif [ "$rc" -ne 0 ]; then
    verdict="crashed (exit $rc), last steps in $out/$walk/tour.txt"
  elif [ -z "$failures" ]; then
    verdict="ended without finishing the walk"
  elif [ "$failures" != 0 ]; then
    verdict="failures in $out/$walk/tour.txt"
  fi
  echo "$verdict" > "$out/$walk/verdict.txt"
  printf '%-16s %6s %9s %9s %5ss  %s\n' "$walk" "${pages:--}" "${pictures:--}" "${failures:--}" \
    "$seconds" "$verdict"
}

# The walks still to make, one a line; each job takes the next under a lock.
walks=()
declare -A times=()
for r in "${roles[@]}"; do
  times[$r]=$(( ${times[$r]:-0} + 1 ))
  if [ "${times[$r]}" -eq 1 ]; then walks+=("$r"); else walks+=("$r-${times[$r]}"); fi
done
queue="$out/queue.txt"
printf '%s\n' "${walks[@]}" > "$queue"
next_role() {
  (
    flock 9
    head -n 1 "$queue"
    sed -i 1d "$queue"
  ) 9> "$queue.lock"
}
lane() {
  local display=$1 walk
  while walk=$(next_role) && [ -n "$walk" ]; do run_role "$walk" "$display"; done
}

started=$(date +%s)
printf '%-16s %6s %9s %9s %6s  %s\n' role pages pictures failures time verdict
lanes=()
for display in "${displays[@]}"; do
  lane "$display" &
  lanes+=($!)
done
for l in "${lanes[@]}"; do wait "$l" || true; done
failed=0
for walk in "${walks[@]}"; do
  [ "$(cat "$out/$walk/verdict.txt" 2> /dev/null)" = clean ] || failed=1
done
echo "tour: $(( $(date +%s) - started )) s; pictures and logs in $out"
if [ "$failed" -ne 0 ]; then
  grep -h 'FAIL' "$out"/*/tour.txt | sed 's/^ *[0-9.]* FAIL /  /' | sort | uniq -c | sort -rn | head -40 >&2
  exit 1
fi
