#!/usr/bin/env bash
# Builds an optimised tree for running and benchmarking: build/release (KR) or, with JP as the first
# argument, build/release-jp. With "all": both releases, installed together with the tools into
# build/dist (bin/brc, bin/brc-kr, bin/brc-jp, ...).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
release="${1:-KR}"
jobs="$(nproc 2>/dev/null || echo 2)"

build_one() {  # release, folder
  # Tests and benchmarks on: the run command turns them off in the same folder.
  cmake -S "$root" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRC_VERSION="$1" -DBRC_TESTS=ON -DBRC_BENCH=ON \
    ${BRC_RELEASE_DIGESTS:+-DBRC_RELEASE_DIGESTS="$BRC_RELEASE_DIGESTS"} >/dev/null
  cmake --build "$2" -j "$jobs"
}

case "$release" in
  KR) build="$root/build/release" ;;
  JP) build="$root/build/release-jp" ;;
  all) build="" ;;
  *) echo "build: the release is KR, JP or all, not $release" >&2; exit 1 ;;
esac
bash "$root/scripts/setup.sh"
if [ -n "$build" ]; then
  build_one "$release" "$build"
  echo "build: done in $build"
  exit 0
fi
dist="$root/build/dist"
rm -rf "$dist"
build_one KR "$root/build/release"
build_one JP "$root/build/release-jp"
cmake --install "$root/build/release" --prefix "$dist" >/dev/null
cmake --install "$root/build/release-jp" --prefix "$dist" >/dev/null
echo "build: both releases and the tools are in $dist/bin"
