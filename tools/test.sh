#!/usr/bin/env bash
# Builds the editor with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# whole test suite headless under CTest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVEX_TEST_BUILD_DIR:-$root/build-tests}"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVEX_SANITIZE=ON
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
