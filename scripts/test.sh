#!/usr/bin/env bash
# The project's test command: installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BRC_TEST_BUILD:-$root/build/asan}"
jobs="$(nproc 2>/dev/null || echo 2)"

bash "$root/scripts/setup.sh"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Both releases: the KR build (program brc) and the JP build (brc-jp) differ where the game does.
for release in KR JP; do
  dir="$build"
  [ "$release" = KR ] || dir="$build-jp"
  echo "test: configuring the $release build in $dir"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRC_SANITIZE=ON -DBRC_VERSION="$release" >/dev/null
  echo "test: building the $release build"
  cmake --build "$dir" -j "$jobs"
  echo "test: running the $release build's tests"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
