#!/usr/bin/env bash
# Fuzzes every reader of outside input with libFuzzer (the targets: fuzz/CMakeLists.txt).
#
#   scripts/fuzz.sh [target|all] [seconds]   builds the targets with clang into build/fuzz and fuzzes one
#                                            target, or each in turn, for `seconds` (default 60) each
#   scripts/fuzz.sh --ci                     what the test command runs: every target over its checked-in
#                                            corpus and then for a few seconds (BRC_FUZZ_CI_SECONDS,
#                                            default 5), from a fixed random seed (BRC_FUZZ_SEED, default 1)
#                                            and a fresh corpus folder, so every run tries the same inputs in
#                                            the same order (how many of them depends on the machine's
#                                            speed); BRC_FUZZ_JOBS targets at a time (default: the cores)
#   scripts/fuzz.sh --keep [target|all]      merges what runs found (build/fuzz/corpus/<target>/) into the
#                                            checked-in corpus: only inputs that reach code the seeds and
#                                            regression inputs do not, named by their SHA-1; the inputs
#                                            kept before are merged again with them, so the set stays small
#   scripts/fuzz.sh --list                   the targets
#   scripts/fuzz.sh --seeds                  makes fuzz/corpus/ again from the seed generator (a test of
#                                            the normal build: fuzz/seeds_test.cpp), replacing its seeds
#
# A target's inputs are fuzz/corpus/<target>/ (the checked-in corpus: the generated seeds, the
# regression-* inputs and the inputs kept from earlier runs, named by their SHA-1) and
# build/fuzz/corpus/<target>/, where the inputs a run finds are kept between runs. The test command
# starts from the whole checked-in corpus, so it fuzzes on from where the kept runs got to instead of
# only checking the seeds again. Crashes, leaks, timeouts and inputs that take
# too much memory are written to build/fuzz/crashes/<target>/ (the run says which file); replay one
# with `build/fuzz/fuzz/<target>_fuzz <file>`. A target with inputs in fuzz/known/<target>/ (faults
# found and not fixed yet) runs only over its seeds in --ci.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BRC_FUZZ_BUILD:-$root/build/fuzz}"
jobs="${BRC_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}"
say() { printf 'fuzz: %s\n' "$*"; }
die() { printf 'fuzz: %s\n' "$*" >&2; exit 1; }

targets() { (cd "$root/fuzz" && ls -- *_fuzz.cpp | sed 's/_fuzz\.cpp$//'); }
# chosen <target|all>: that target, or every one.
chosen() {
  if [ "$1" = all ]; then
    targets
  else
    [ -f "$root/fuzz/$1_fuzz.cpp" ] || die "no target $1; scripts/fuzz.sh --list names them."
    echo "$1"
  fi
}

# Memory beyond 1 GiB in one allocation or 2 GiB in all, and 10 s for one input, are faults.
limits=(-rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 -print_final_stats=1)
# --ci adds a fixed -seed; other runs take libFuzzer's own, so each explores further.
seed_args=()
# The targets write each input to a file in a temporary folder of their own (fuzz/fuzz_util.h) and some
# save and sync files: on a file system in memory where there is one (/dev/shm), which the disk's
# page cache and syncs do not slow. BRC_FUZZ_TMPDIR names another folder.
tmp="${BRC_FUZZ_TMPDIR:-}"
if [ -z "$tmp" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then tmp=/dev/shm; else tmp="${TMPDIR:-/tmp}"; fi
fi

configure_and_build() {
  command -v clang++ >/dev/null 2>&1 || die "clang is not installed; run scripts/setup.sh."
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRC_FUZZ=ON \
    -DBRC_TESTS=OFF -DBRC_BENCH=OFF >/dev/null || die "the fuzz build did not configure."
  cmake --build "$build" -j "$jobs" --target brc_fuzz_targets >/dev/null || die "the fuzz targets did not build."
}

# A target's own libFuzzer options: its dictionary, fuzz/dict/<target>.dict (card folders hold save
# files, the driver target reads sound logs and the round trips read the formats of their readers, so
# those share their format's dictionary), and a longest input where the reader does only more of the
# same with more bytes (libFuzzer's own default is the longest input of the corpus).
target_args() {
  local name="$1"
  case "$name" in
    gs_replay) echo "-max_len=16384" ;;            # a frame or two of GIF packets
    ps2mc | ps2mc_round_trip) echo "-max_len=131072" ;;  # a card's first 124 clusters
  esac
  case "$name" in
    mc_card) name=save ;;
    ps2mc_folder | ps2mc_round_trip) name=ps2mc ;;
    snd_driver) name=snd_log ;;
    settings_round_trip) name=settings ;;
  esac
  local dict="$root/fuzz/dict/$name.dict"
  if [ -f "$dict" ]; then echo "-dict=$dict"; fi
}

# fuzz <target> <seconds> <corpus folder>: a run over the seeds and the corpus folder, which receives
# what it finds.
fuzz() {
  local t="$1" seconds="$2" corpus="$3"
  local crashes="$build/crashes/$t"
  mkdir -p "$crashes" "$corpus"
  local args=("${limits[@]}" ${seed_args[@]+"${seed_args[@]}"} -artifact_prefix="$crashes/" $(target_args "$t"))
  if [ "$seconds" = 0 ]; then args+=(-runs=0); else args+=(-max_total_time="$seconds"); fi
  (cd "$build" && TMPDIR="$tmp" ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
    "$build/fuzz/${t}_fuzz" "${args[@]}" "$corpus" "$root/fuzz/corpus/$t" >"$build/logs/$t.log" 2>&1)
}

report() {
  local t="$1" log="$build/logs/$1.log"
  local cov execs
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n1 | cut -d' ' -f2)
  execs=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | tail -n1 | grep -o '[0-9]*$')
  say "$t: coverage ${cov:-?}, ${execs:-?} executions per second"
}

failed() {
  local t="$1" log="$build/logs/$1.log"
  say "$t FAILED; the input is in $build/crashes/$t/, the run's output in $log:"
  grep -E 'ERROR: |SUMMARY: |==[0-9]+== ?ERROR|Test unit written to|runtime error' "$log" | head -n 20 >&2 || true
}

case "${1:-all}" in
  --list)
    targets
    exit 0
    ;;
  --seeds)
    tests="${BRC_TEST_BUILD:-$root/build/asan}"
    [ -x "$tests/fuzz/fuzz_seeds_test" ] || die "build the tests first ($tests/fuzz/fuzz_seeds_test is missing)."
    out="$(mktemp -d)"
    trap 'rm -rf "$out"' EXIT
    BRC_FUZZ_SEEDS="$out" BRC_REQUIRE_TOOLS=1 "$tests/fuzz/fuzz_seeds_test" >/dev/null || die "the seed generator failed."
    for t in $(targets); do
      [ -d "$out/$t" ] || die "the seed generator made no seeds for $t."
      # Generated seeds are replaced; the regression inputs (named after what they showed) and the
      # inputs kept from fuzzing runs (named by their SHA-1, as the fuzzer names them) stay.
      for f in "$root/fuzz/corpus/$t"/*; do
        [ -f "$f" ] || continue
        name="${f##*/}"
        [[ "$name" == regression-* || "$name" =~ ^[0-9a-f]{40}$ ]] || rm -f "$f"
      done
      mkdir -p "$root/fuzz/corpus/$t" && cp "$out/$t"/* "$root/fuzz/corpus/$t/"
    done
    say "seeds written to $root/fuzz/corpus/"
    exit 0
    ;;
  --ci)
    seed="${BRC_FUZZ_SEED:-1}"
    case "$seed" in '' | *[!0-9]* | 0) die "BRC_FUZZ_SEED is a positive whole number, not $seed." ;; esac
    case "$jobs" in '' | *[!0-9]* | 0) die "BRC_FUZZ_JOBS is a positive whole number, not $jobs." ;; esac
    seed_args=(-seed="$seed")
    configure_and_build
    mkdir -p "$build/logs"
    seconds="${BRC_FUZZ_CI_SECONDS:-5}"
    scratch="$(mktemp -d)"
    trap 'rm -rf "$scratch"' EXIT
    list=($(targets))
    start=$SECONDS
    # Each target is one process of one thread: `jobs` workers take every jobs-th target in turn (a
    # portable stand-in for `wait -n`), and the results are reported in the list's order afterwards.
    for ((w = 0; w < jobs && w < ${#list[@]}; w++)); do
      (
        for ((i = w; i < ${#list[@]}; i += jobs)); do
          t="${list[$i]}"
          s="$seconds"
          [ -n "$(ls -A "$root/fuzz/known/$t" 2>/dev/null)" ] && s=0
          if fuzz "$t" "$s" "$scratch/$t"; then echo 0 >"$scratch/$t.rc"; else echo 1 >"$scratch/$t.rc"; fi
        done
      ) &
    done
    wait
    bad=0
    for t in "${list[@]}"; do
      [ -n "$(ls -A "$root/fuzz/known/$t" 2>/dev/null)" ] && say "$t has known faults (fuzz/known/$t/): its seeds only"
      if [ "$(cat "$scratch/$t.rc" 2>/dev/null)" = 0 ]; then report "$t"; else failed "$t"; bad=1; fi
    done
    say "all targets in $((SECONDS - start)) s, $jobs at a time, from seed $seed"
    [ "$bad" = 0 ] || die "a fuzz target failed."
    exit 0
    ;;
  --keep)
    list=$(chosen "${2:-all}")
    configure_and_build
    mkdir -p "$build/logs"
    scratch="$(mktemp -d)"
    trap 'rm -rf "$scratch"' EXIT
    for t in $list; do
      found="$build/corpus/$t" checked="$root/fuzz/corpus/$t"
      if [ -z "$(ls -A "$found" 2>/dev/null)" ]; then
        say "$t: nothing found yet ($found is empty); run scripts/fuzz.sh $t first"
        continue
      fi
      # libFuzzer's merge adds to its first folder only inputs that reach code the folder's own
      # inputs do not: the first folder starts as the seeds and regression inputs, and the kept
      # inputs compete again with the new ones.
      base="$scratch/$t/base" kept="$scratch/$t/kept"
      mkdir -p "$base" "$kept"
      for f in "$checked"/*; do
        [ -f "$f" ] || continue
        if [[ "${f##*/}" =~ ^[0-9a-f]{40}$ ]]; then cp "$f" "$kept/"; else cp "$f" "$base/"; fi
      done
      before=$(ls "$base" | wc -l)
      (cd "$build" && TMPDIR="$tmp" "$build/fuzz/${t}_fuzz" "${limits[@]}" $(target_args "$t") -merge=1 "$base" "$kept" "$found" \
        >"$build/logs/$t.merge.log" 2>&1) || die "$t: the merge failed; its output is in $build/logs/$t.merge.log."
      for f in "$checked"/*; do
        [[ "${f##*/}" =~ ^[0-9a-f]{40}$ ]] && rm -f "$f"
      done
      n=0
      for f in "$base"/*; do
        name="${f##*/}"
        [[ "$name" =~ ^[0-9a-f]{40}$ ]] || continue
        cp "$f" "$checked/$name"
        n=$((n + 1))
      done
      say "$t: $n inputs kept beside the $before seeds and regression inputs"
    done
    exit 0
    ;;
esac

seconds="${2:-60}"
case "$seconds" in '' | *[!0-9]*) die "the time is a whole number of seconds, not $seconds." ;; esac
list=$(chosen "${1:-all}")
configure_and_build
mkdir -p "$build/logs"
bad=0
for t in $list; do
  say "$t for $seconds s; crashes go to $build/crashes/$t/"
  if fuzz "$t" "$seconds" "$build/corpus/$t"; then report "$t"; else failed "$t"; bad=1; fi
done
[ "$bad" = 0 ] || die "a fuzz target failed."
