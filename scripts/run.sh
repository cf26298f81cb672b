#!/usr/bin/env bash
# Runs the port: installs what building and running need (scripts/setup.sh --run), builds the program
# optimised into build/release/programs (brc, the KR build; BRC_VERSION=JP for brc-jp in
# build/release-jp/programs) with the two tools brc-replays and brc-save beside it, and starts it with
# the options given, e.g.  bash scripts/run.sh --first-run ~/my-disc.iso
#
# The program is told how it was started (BRC_COMMAND), so that its advice names this command rather
# than a brc the shell cannot find, and how each release's build is started (BRC_COMMAND_KR,
# BRC_COMMAND_JP), for advice that sends the user to the other release and for the other build a run
# is handed over to. BRC_RUN_PROGRAM=<built program> skips set-up and the build and
# starts that program instead (the tests of this script use it).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
release="${BRC_VERSION:-KR}"
case "$release" in
  KR) build="$root/build/release"; program=brc; command="bash $0" ;;
  JP) build="$root/build/release-jp"; program=brc-jp; command="BRC_VERSION=JP bash $0" ;;
  *) echo "run: BRC_VERSION is KR or JP, not $release" >&2; exit 1 ;;
esac
if [ -n "${BRC_RUN_PROGRAM:-}" ]; then
  path="$BRC_RUN_PROGRAM"
else
  bash "$root/scripts/setup.sh" --run >&2
  # Neither the tests nor the benchmarks: their libraries are not part of the run command's set-up.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRC_VERSION="$release" \
    -DBRC_TESTS=OFF -DBRC_BENCH=OFF \
    ${BRC_RELEASE_DIGESTS:+-DBRC_RELEASE_DIGESTS="$BRC_RELEASE_DIGESTS"} >/dev/null
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target brc_program brc-replays brc-save >&2
  path="$build/programs/$program"
fi
export BRC_COMMAND="$command" BRC_COMMAND_KR="bash $0" BRC_COMMAND_JP="BRC_VERSION=JP bash $0"
exec "$path" "$@"
