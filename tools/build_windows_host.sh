#!/usr/bin/env bash
# Cross-builds the Windows program vellumo_app.exe with mingw-w64: the host core, the Win32 and engine
# ports and the resources, linked against import libraries of the engine and plug-in DLLs. The Qt engine
# itself is not built for Windows here.
# Usage: tools/build_windows_host.sh [BUILD_DIR]   (default: build-mingw)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-mingw}

for tool in x86_64-w64-mingw32-g++ x86_64-w64-mingw32-windres x86_64-w64-mingw32-dlltool; do
  if ! command -v "$tool" > /dev/null 2>&1; then
    echo "$tool is missing: run tools/setup.sh" >&2
    exit 1
  fi
done

cmake -S "$root/host/win" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/host/win/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build"
echo "Built $build/vellumo_app.exe"
