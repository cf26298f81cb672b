#!/usr/bin/env bash
# Builds an optimised tree for running and benchmarking: build/release (KR) or, with JP as the first
# argument, build/release-jp.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
release="${1:-KR}"
case "$release" in
  KR) build="$root/build/release" ;;
  JP) build="$root/build/release-jp" ;;
  *) echo "build: the release is KR or JP, not $release" >&2; exit 1 ;;
esac
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRC_VERSION="$release" \
  ${BRC_RELEASE_DIGESTS:+-DBRC_RELEASE_DIGESTS="$BRC_RELEASE_DIGESTS"} >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"
echo "build: done in $build"
