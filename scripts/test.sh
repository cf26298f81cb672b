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
# setup.sh installed every tool a test calls: a missing one fails its test instead of skipping it.
export BRC_REQUIRE_TOOLS=1

# No warnings: the programs and the tools built as the run command builds them (optimised, gcc: some
# warnings, such as a possibly cut snprintf, only come with the optimiser), with every warning an
# error. The tests are not part of it: the sanitizer builds below compile the tests' own code with every
# warning an error (BRC_TEST_WERROR, on with BRC_SANITIZE), and the CTest TestCodeWarningsAreErrors
# checks that a planted warning stops that build.
dir="$build-werror"
echo "test: building the programs and tools with warnings as errors in $dir"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRC_VERSION=KR -DBRC_TESTS=OFF -DBRC_BENCH=OFF \
  -DBRC_WERROR=ON >/dev/null
cmake --build "$dir" -j "$jobs" --target brc_program brc-replays brc-save

# The test programs compile 16 files to a source rather than the developers' 8: some 12% less compile
# time, where editing one file, which would recompile its whole batch, is not a concern.
batch="${BRC_TEST_UNITY_BATCH:-16}"

# Both releases: the KR build (program brc) runs every test. The JP build (brc-jp) differs only where
# code reads a release value, so it builds and runs the tests labelled "release" (every game/ test and
# the host tests of such code; cmake/BrcModule.cmake says how a test gets the label): the others
# would repeat the KR run byte for byte.
for release in KR JP; do
  dir="$build"
  target=all
  labels=()
  if [ "$release" = JP ]; then
    dir="$build-jp"
    target=brc_release_tests
    labels=(-L release)
  fi
  echo "test: configuring the $release build in $dir"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRC_SANITIZE=ON -DBRC_VERSION="$release" \
    -DBRC_TEST_UNITY_BATCH="$batch" >/dev/null
  echo "test: building the $release build ($target)"
  cmake --build "$dir" -j "$jobs" --target "$target"
  echo "test: running the $release build's tests${labels:+ (${labels[*]})}"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${labels[@]}"
done

# Order of evaluation: C++ leaves the order of a call's arguments open, gcc and clang take them in
# different orders, and the product is built with clang on macOS. The game folders' tests (label
# "game") run once more in a clang build, so game code whose result depends on that order fails in
# one of the two runs.
dir="$build-clang"
echo "test: configuring the clang build of the game folders in $dir"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRC_SANITIZE=ON -DBRC_VERSION=KR -DBRC_BENCH=OFF \
  -DBRC_TEST_UNITY_BATCH="$batch" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
echo "test: building the clang build (brc_game_tests)"
cmake --build "$dir" -j "$jobs" --target brc_game_tests
echo "test: running the clang build's tests (-L game)"
ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L game
# The game's own Core end to end: brc-game-runs (testing/game_runs, built with the game folders'
# tests) runs each test kit's game from the boot, the boot-to-title run among them, and the gcc
# build's test wants the clang build's hash logs equal to its own, field by field.
echo "test: comparing the clang build's game runs with the gcc build's (brc-game-runs)"
BRC_OTHER_GAME_RUNS="$dir/testing/game_runs/brc-game-runs" "$build/testing/game_runs/game_runs_test" \
  --gtest_filter='GameRuns.TheOtherCompilersBuildWritesTheSameHashLogs'
# The whole program end to end: a headless run of the clang build's brc-test-core writes the same
# hash log as the gcc build's.
echo "test: building the clang build's brc-test-core and comparing its hash log with the gcc build's"
cmake --build "$dir" -j "$jobs" --target brc_test_core
BRC_OTHER_TEST_PROGRAM="$dir/programs/brc-test-core" "$build/programs/programs_test" \
  --gtest_filter='Program.TheOtherCompilersBuildWritesTheSameHashLog'

# Every fuzz target over its checked-in corpus (seeds, regression inputs and the inputs kept from
# earlier runs), then a few seconds each, several at a time (scripts/fuzz.sh): a reader that a change
# made crash, leak or hang on input it used to refuse fails the test command, and each run explores
# on from where the kept runs got to.
echo "test: fuzzing each reader briefly (scripts/fuzz.sh --ci)"
bash "$root/scripts/fuzz.sh" --ci
