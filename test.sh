#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
tools/check_format.sh
# CI (CI=true) turns warnings into errors; a local run keeps them as warnings.
werror=OFF
[ "${CI:-}" = true ] && werror=ON
# VELLUMO_SANITIZE_SUITES=ON (what CI runs): the suites run against the application code compiled a
# second time under ASan and UBSan; the program and the tests' own code stay plain.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMO_BUILD_TESTS=ON \
  -DVELLUMO_WARNINGS_AS_ERRORS=$werror -DVELLUMO_SANITIZE_SUITES="${VELLUMO_SANITIZE_SUITES:-OFF}" > /dev/null
cmake --build build-test
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
