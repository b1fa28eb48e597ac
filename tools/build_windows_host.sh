#!/usr/bin/env bash
# Cross-builds the Windows program vellumo_app.exe with mingw-w64: the host core, the Win32 and engine
# ports and the resources, linked against import libraries of the engine and plug-in DLLs. The Qt engine
# itself is not built for Windows here.
# The program depends only on the host sources, the engine and plug-in interfaces, the build settings and
# the cross tools, so a build is kept in a cache keyed by a hash of those: an unchanged host is restored
# instead of compiled again. VELLUMO_WIN_CACHE=off always builds; VELLUMO_WIN_CACHE_DIR moves the cache
# (default: ~/.cache/vellumo/win_host).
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

inputs_hash() {
  {
    x86_64-w64-mingw32-g++ --version | head -n 1
    x86_64-w64-mingw32-windres --version | head -n 1
    cmake --version | head -n 1
    if command -v dpkg-query > /dev/null 2>&1; then
      dpkg-query -W mingw-w64-x86-64-dev g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 2> /dev/null || true
    fi
    cd "$root"
    find host/core host/win cmake engine/vellumo_engine.def plugins/vellumo_plugins.def \
      tools/build_windows_host.sh -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum
  } | sha256sum | cut -c1-32
}

cache=""
if [ "${VELLUMO_WIN_CACHE:-on}" != "off" ]; then
  cache=${VELLUMO_WIN_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vellumo/win_host}/$(inputs_hash)
  if [ -f "$cache/vellumo_app.exe" ] && [ -d "$cache/generated" ]; then
    mkdir -p "$build"
    rm -rf "$build/generated"
    cp -R "$cache/generated" "$build/generated"
    cp "$cache/vellumo_app.exe" "$build/vellumo_app.exe"
    echo "Restored $build/vellumo_app.exe from $cache (its inputs are unchanged)"
    exit 0
  fi
fi

cmake -S "$root/host/win" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/host/win/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build"
echo "Built $build/vellumo_app.exe"

if [ -n "$cache" ]; then
  # Written beside the entry and renamed into place, so a reader never sees half of it.
  if mkdir -p "$(dirname "$cache")" 2> /dev/null; then
    tmp=$(mktemp -d "$cache.XXXXXX")
    cp "$build/vellumo_app.exe" "$tmp/" && cp -R "$build/generated" "$tmp/generated" &&
      mv -T "$tmp" "$cache" 2> /dev/null || rm -rf "$tmp"
  fi
fi
