#!/usr/bin/env bash
# Installs what is missing, builds, starts the sample service on 127.0.0.1:8787 and runs Vellumo
# against it. The sample service stops when the program exits.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
sample_port=8787
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMO_BUILD_TESTS=OFF \
  -DVELLUMO_API_BASE="http://127.0.0.1:${sample_port}/api/" > /dev/null
cmake --build build --target vellumo_app vellumo_sample_service vellumo_sample_pushes
# The desktop receives no pushes: a dozen sample ones fill the notifications inbox (once).
./build/vellumo_sample_pushes

./build/vellumo_sample_service --port "$sample_port" > build/sample_service.log 2>&1 &
sample_pid=$!
trap 'kill "$sample_pid" 2> /dev/null || true; wait "$sample_pid" 2> /dev/null || true' EXIT
# Wait until it listens; stop when it could not start (for example, the port is taken).
for _ in $(seq 50); do
  if ! kill -0 "$sample_pid" 2> /dev/null; then
    echo "The sample service did not start:" >&2
    cat build/sample_service.log >&2
    exit 1
  fi
  if grep -q '^sample service on' build/sample_service.log; then break; fi
  sleep 0.1
done
./build/vellumo_app "$@"
