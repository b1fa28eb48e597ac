#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vellumo.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMO_BUILD_TESTS=OFF > /dev/null
cmake --build build --target vellumo_app
exec ./build/vellumo_app
