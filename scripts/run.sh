#!/usr/bin/env bash
# Runs the port: installs what is missing (scripts/setup.sh), builds the program optimised into
# build/release (the KR build; BRC_VERSION=JP for brc-jp in build/release-jp) and starts it with the
# options given, e.g.  bash scripts/run.sh --disc ~/my-disc.iso
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
release="${BRC_VERSION:-KR}"
case "$release" in
  KR) build="$root/build/release"; program=brc ;;
  JP) build="$root/build/release-jp"; program=brc-jp ;;
  *) echo "run: BRC_VERSION is KR or JP, not $release" >&2; exit 1 ;;
esac
bash "$root/scripts/setup.sh" >&2
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRC_VERSION="$release" \
  ${BRC_RELEASE_DIGESTS:+-DBRC_RELEASE_DIGESTS="$BRC_RELEASE_DIGESTS"} >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target brc_program >&2
exec "$build/programs/$program" "$@"
