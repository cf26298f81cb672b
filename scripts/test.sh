#!/usr/bin/env bash
# The project's test command: installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BRC_TEST_BUILD:-$root/build/asan}"
jobs="$(nproc 2>/dev/null || echo 2)"

bash "$root/scripts/setup.sh"

echo "test: configuring $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRC_SANITIZE=ON -DBRC_VERSION=KR >/dev/null
echo "test: building"
cmake --build "$build" -j "$jobs"
echo "test: running"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
