#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in their own folder
# (build-sanitize), the tests' own code included, and runs them; any report fails the run. The same suites
# against the sanitized application code alone, sharing the tests' plain objects, are
# VELLUMO_SANITIZE_SUITES=ON ./test.sh (what CI runs).
#   tools/sanitize.sh        every test binary (run it before resolving work on pages and coroutines)
#   tools/sanitize.sh core   the core and services tests only (fast)
# Leak reports are off: Qt, fontconfig and the platform keep allocations until exit by design.
set -euo pipefail
cd "$(dirname "$0")/.."
scope="${1:-all}"
case "$scope" in
  core) targets=(test_core test_services); pattern='^test_(core|services)' ;;
  all) targets=(test_core test_services test_ui); pattern='^test_(core|services|ui)' ;;
  *) echo "usage: $0 [core|all]" >&2; exit 2 ;;
esac
# The same set-up as ./test.sh: a fresh clone has neither the packages nor the npm fonts the tests draw with.
tools/setup.sh
jobs="${SANITIZE_JOBS:-$(nproc)}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# The sanitizers make GCC guess at uninitialised values it cannot see through; the plain build is
# the one that fails on warnings.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMO_BUILD_TESTS=ON \
  -DVELLUMO_WARNINGS_AS_ERRORS=OFF -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" > /dev/null
cmake --build build-sanitize -j "$jobs" --target "${targets[@]}"
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:detect_stack_use_after_return=0:strict_string_checks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-sanitize
QT_QPA_PLATFORM=offscreen ctest -R "$pattern" --output-on-failure -j "$jobs"
