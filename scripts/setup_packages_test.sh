#!/usr/bin/env bash
# Checks scripts/setup.sh's package table: the run command's packages are all among the test command's,
# none of them is a test-only one, and the table's checker refuses lists that break those rules.
set -uo pipefail
setup="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/setup.sh"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

out=$(bash "$setup" --check-packages 2>&1) || fail "the table itself: $out"

run=$(bash "$setup" --packages run) || fail "--packages run"
test=$(bash "$setup" --packages test) || fail "--packages test"
[ -n "$run" ] || fail "the run list is empty"
missing=$(comm -23 <(sort -u <<<"$run") <(sort -u <<<"$test"))
[ -z "$missing" ] || fail "run packages the test command does not install: $missing"
[ "$(sort -u <<<"$test" | wc -l)" -gt "$(sort -u <<<"$run" | wc -l)" ] ||
  fail "the test command installs nothing beyond the run command's packages"

# The checker over small lists: (run list | test list | 0 when accepted, else a word its fault line names)
cases=(
  "cmake ninja-build|zstd libgtest-dev|0"
  "cmake clang|zstd|clang"
  "cmake libgtest-dev|zstd|libgtest-dev"
  "cmake python3-pil|zstd|python3-pil"
  "cmake openjdk-17-jdk-headless|zstd|openjdk-17-jdk-headless"
  "cmake xvfb|zstd|xvfb"
  "cmake zstd|zstd|both"
  "cmake cmake|zstd|twice"
  "cmake|zstd zstd|twice"
  "|zstd|empty"
  "cmake Bad_Name|zstd|Bad_Name"
)
for c in "${cases[@]}"; do
  IFS='|' read -r r t want <<<"$c"
  out=$(bash "$setup" --check-packages "$r" "$t" 2>&1)
  code=$?
  if [ "$want" = 0 ]; then
    [ "$code" = 0 ] || fail "run '$r', test '$t': refused: $out"
  else
    [ "$code" != 0 ] || fail "run '$r', test '$t': accepted, expected a fault naming '$want'"
    grep -q -- "$want" <<<"$out" || fail "run '$r', test '$t': the fault does not name '$want': $out"
  fi
done

# A wrong mode is refused with a line saying the options.
out=$(bash "$setup" --packages everything 2>&1) && fail "--packages everything was accepted"
grep -q "run or test" <<<"$out" || fail "--packages everything: $out"
[ "$failed" = 0 ] && echo "setup package table: ok"
exit "$failed"
