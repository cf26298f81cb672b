#!/usr/bin/env bash
# Installs what the build needs on a Debian 12 machine. Safe to run again: each step checks first and
# skips what is already there.
#
#   setup.sh            what the programs and every test need (the test command)
#   setup.sh --run      what builds and runs the programs only (the run command)
#   setup.sh --packages run|test   prints that set's Debian packages, one a line, and installs nothing
#   setup.sh --check-packages      checks the package table (below) and installs nothing;
#   setup.sh --check-packages "<run packages>" "<test packages>"   checks those lists instead
#
# SDL3 and libchdr have no Debian 12 package, so they are built from the next Debian release's source
# packages into a prefix outside the checkout (BRC_DEPS_PREFIX, default ~/.cache/brc-deps), once per
# version. Fetching those sources needs a deb-src entry for that release: set-up writes one to
# /etc/apt/sources.list.d/brc-next-src.list when it has to fetch a source and the entry is not there,
# says so, and leaves it (delete that file to remove it; the next set-up that has to build SDL3 or
# libchdr again writes it again). An entry it wrote only to compare versions (BRC_DEPS_RECHECK) and
# fetched nothing with is taken out again.
set -euo pipefail

PREFIX="${BRC_DEPS_PREFIX:-$HOME/.cache/brc-deps}"
NEXT_SUITE="${BRC_NEXT_SUITE:-trixie}"
JOBS="$(nproc 2>/dev/null || echo 2)"
# The revision of our libchdr recipe (scripts/libchdr), recorded with the version built: a change to
# the recipe (a fix to libchdr's sources) raises it, so that a machine that built the library before
# builds it again.
CHDR_RECIPE=3

say() { printf 'setup: %s\n' "$*"; }
die() { printf 'setup: %s\n' "$*" >&2; exit 1; }

# --- The package table ------------------------------------------------------------------------------
# RUN_PACKAGES build and run brc, brc-jp and the two tools (SDL3 and libchdr are built against them);
# TEST_PACKAGES are what the tests, the benchmarks and the fuzz targets add. The run command installs
# the first list, the test command both.
RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  # apt-get source unpacks with dpkg-source
  dpkg-dev
  libzstd-dev libxxhash-dev libstb-dev wabt zlib1g-dev
  # the renderer's shaders (SPIR-V and Metal source) and the text overlay's two faces
  glslang-tools spirv-cross fonts-dejavu-core fonts-noto-core
  # a Vulkan driver (a window, or the offscreen renderer without a GPU)
  mesa-vulkan-drivers
  # what SDL3 is built against: X11, Vulkan, audio, input
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxss-dev libxfixes-dev
  libxkbcommon-dev libxtst-dev libasound2-dev libpulse-dev libdbus-1-dev libudev-dev libdrm-dev libgbm-dev
  libegl-dev libgl-dev
)
TEST_PACKAGES=(
  git libgtest-dev libgmock-dev libbenchmark-dev libvulkan-dev
  # test fixtures and references: disc images, CHDs, sound, pictures, musl and Java for the math tests
  xorriso mame-tools sox zstd python3 python3-pil musl-tools openjdk-17-jdk-headless
  # a display for the window tests
  xvfb xauth x11-utils
  # clang with libFuzzer and the sanitizer runtimes: the clang build of the game folders
  # (scripts/test.sh) and the fuzz targets (scripts/fuzz.sh)
  clang libclang-rt-14-dev
)
# Packages only a test needs: none of them may appear in RUN_PACKAGES, so that a player is not made
# to install a test tool chain. A pattern per line (shell glob).
TEST_ONLY_PATTERNS=(
  'libgtest*' 'libgmock*' 'libbenchmark*' 'googletest' 'xvfb' 'xauth' 'x11-utils' 'clang*' 'libclang*'
  'llvm*' 'openjdk*' 'default-jdk*' 'musl*' 'mame-tools' 'xorriso' 'sox' 'python3*' 'valgrind' 'gdb'
)

# The table's rules, for the lists given as "run" and "test" words (one package a word): every word
# is a package name, no package is in both lists or twice in one, and no run package is a test-only
# one. Prints each fault on a line; returns 1 when there was one.
check_package_lists() {  # <run packages> <test packages>
  local -a run test
  read -r -a run <<<"$1"
  read -r -a test <<<"$2"
  local -A seen=()
  local p pat bad=0
  for p in "${run[@]}"; do
    [[ "$p" =~ ^[a-z0-9][a-z0-9.+-]+$ ]] || { echo "not a package name: '$p'"; bad=1; }
    [ -z "${seen[$p]:-}" ] || { echo "$p is listed twice"; bad=1; }
    seen[$p]=run
    for pat in "${TEST_ONLY_PATTERNS[@]}"; do
      # shellcheck disable=SC2053
      if [[ "$p" == $pat ]]; then echo "$p is only for the tests but the run command installs it"; bad=1; fi
    done
  done
  for p in "${test[@]}"; do
    [[ "$p" =~ ^[a-z0-9][a-z0-9.+-]+$ ]] || { echo "not a package name: '$p'"; bad=1; }
    case "${seen[$p]:-}" in
      run) echo "$p is in both lists"; bad=1 ;;
      test) echo "$p is listed twice"; bad=1 ;;
    esac
    seen[$p]=test
  done
  [ "${#run[@]}" -gt 0 ] || { echo "the run list is empty"; bad=1; }
  return "$bad"
}

mode=test
case "${1:-}" in
  "") ;;
  --run) mode=run ;;
  --packages)
    case "${2:-}" in
      run) printf '%s\n' "${RUN_PACKAGES[@]}" ;;
      test) printf '%s\n' "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" ;;
      *) die "--packages takes run or test, not '${2:-}'." ;;
    esac
    exit 0 ;;
  --check-packages)
    if [ "$#" -ge 3 ]; then
      check_package_lists "$2" "$3" || die "the package lists are wrong (above)."
    else
      check_package_lists "${RUN_PACKAGES[*]}" "${TEST_PACKAGES[*]}" || die "the package table is wrong (above)."
    fi
    exit 0 ;;
  *) die "unknown option '$1'; the options are --run, --packages run|test and --check-packages." ;;
esac
APT_PACKAGES=("${RUN_PACKAGES[@]}")
[ "$mode" = run ] || APT_PACKAGES+=("${TEST_PACKAGES[@]}")

SUDO=""
if [ "$(id -u)" != 0 ]; then
  command -v sudo >/dev/null 2>&1 || die "installing packages needs root or sudo, and neither is available."
  SUDO="sudo"
fi

# --- 1. Debian packages -----------------------------------------------------------------------------
missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  say "installing ${#missing[@]} Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q >/dev/null || die "apt-get update failed; check the machine's package sources."
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null \
    || die "apt-get could not install: ${missing[*]}."
else
  say "Debian packages present"
fi

# --- 2. Source entry for the next release ---------------------------------------------------------
# The mirror is taken from the machine's own apt configuration; no host is written in this repository.
SRC_LIST=/etc/apt/sources.list.d/brc-next-src.list
mirror_uri() {
  local uri=""
  if [ -d /etc/apt/sources.list.d ]; then
    # deb822 entries: the first URIs of an entry whose suites are the plain (not security) release
    uri=$(awk '
      /^[[:space:]]*$/ { if (u != "" && s !~ /security/) { print u; exit } u=""; s=""; next }
      /^URIs:/   { u=$2 }
      /^Suites:/ { $1=""; s=$0 }
      END { if (u != "" && s !~ /security/) print u }' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1=="deb" && $0 !~ /security/ { for (i=2;i<=NF;i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' \
      /etc/apt/sources.list | head -n1)
  fi
  printf '%s' "$uri"
}

src_version() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'; }

SRC_ADDED=""
ensure_src_entry() {
  if [ ! -f "$SRC_LIST" ]; then
    local uri; uri=$(mirror_uri)
    [ -n "$uri" ] || die "no Debian mirror found in the machine's apt sources to fetch source packages from."
    say "adding a deb-src entry for $NEXT_SUITE from the machine's mirror to $SRC_LIST," \
      "to fetch the SDL3 and libchdr sources"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $NEXT_SUITE main" \
      | $SUDO tee "$SRC_LIST" >/dev/null
    SRC_ADDED=1
  fi
  if [ -z "$(src_version libsdl3)" ] || [ -z "$(src_version libchdr)" ]; then
    say "reading the source package lists"
    $SUDO apt-get update -q >/dev/null || die "apt-get update failed while reading the $NEXT_SUITE source lists."
  fi
  SDL3_VERSION=$(src_version libsdl3)
  CHDR_VERSION=$(src_version libchdr)
  [ -n "$SDL3_VERSION" ] || die "the source package libsdl3 cannot be found in $NEXT_SUITE."
  [ -n "$CHDR_VERSION" ] || die "the source package libchdr cannot be found in $NEXT_SUITE."
}

# The built versions are kept in the prefix; when both are there, the source lists are not consulted at
# all, so a machine that already built them does not need the network.
if [ -f "$PREFIX/.sdl3-version" ] && grep -qs " recipe $CHDR_RECIPE\$" "$PREFIX/.libchdr-version" &&
  [ -z "${BRC_DEPS_RECHECK:-}" ]; then
  say "SDL3 $(cat "$PREFIX/.sdl3-version") and libchdr $(cat "$PREFIX/.libchdr-version") present in $PREFIX"
  exit 0
fi

ensure_src_entry
mkdir -p "$PREFIX" || die "cannot create $PREFIX."
WORK="$PREFIX/src"
mkdir -p "$WORK"
FETCHED=""

# --- 3. SDL3 ---------------------------------------------------------------------------------------
if [ "$(cat "$PREFIX/.sdl3-version" 2>/dev/null)" != "$SDL3_VERSION" ]; then
  say "building SDL3 $SDL3_VERSION into $PREFIX (a few minutes)"
  FETCHED=1
  rm -rf "$WORK/sdl3" && mkdir -p "$WORK/sdl3"
  (cd "$WORK/sdl3" && apt-get source -q --download-only "libsdl3=$SDL3_VERSION" >/dev/null 2>&1) || true
  orig=$(ls "$WORK"/sdl3/libsdl3_*.orig.tar.* 2>/dev/null | head -n1)
  [ -n "$orig" ] || die "could not fetch the source of libsdl3 $SDL3_VERSION."
  mkdir -p "$WORK/sdl3/src" && tar -xf "$orig" -C "$WORK/sdl3/src" --strip-components=1 \
    || die "could not unpack $orig."
  cmake -S "$WORK/sdl3/src" -B "$WORK/sdl3/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_TESTS=OFF \
    -DSDL_X11=ON -DSDL_OFFSCREEN=ON -DSDL_VULKAN=ON -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF \
    -DSDL_ALSA=ON -DSDL_PULSEAUDIO=ON -DSDL_PIPEWIRE=OFF -DSDL_JACK=OFF -DSDL_SNDIO=OFF \
    >"$WORK/sdl3/configure.log" 2>&1 || die "SDL3 did not configure; see $WORK/sdl3/configure.log."
  cmake --build "$WORK/sdl3/build" -j "$JOBS" >"$WORK/sdl3/build.log" 2>&1 \
    || die "SDL3 did not build; see $WORK/sdl3/build.log."
  cmake --install "$WORK/sdl3/build" >/dev/null || die "SDL3 did not install into $PREFIX."
  echo "$SDL3_VERSION" >"$PREFIX/.sdl3-version"
else
  say "SDL3 $SDL3_VERSION present"
fi

# --- 4. libchdr ------------------------------------------------------------------------------------
# The source package leaves out its bundled zstd, so it is built with a recipe of ours against the
# system's zstd and zlib. Only the original tarball is needed.
if [ "$(cat "$PREFIX/.libchdr-version" 2>/dev/null)" != "$CHDR_VERSION recipe $CHDR_RECIPE" ]; then
  say "building libchdr $CHDR_VERSION into $PREFIX"
  FETCHED=1
  rm -rf "$WORK/chdr" && mkdir -p "$WORK/chdr"
  (cd "$WORK/chdr" && apt-get source -q --download-only "libchdr=$CHDR_VERSION" >/dev/null 2>&1) || true
  orig=$(ls "$WORK"/chdr/libchdr_*.orig.tar.* 2>/dev/null | head -n1)
  [ -n "$orig" ] || die "could not fetch the source of libchdr $CHDR_VERSION."
  mkdir -p "$WORK/chdr/src" && tar -xf "$orig" -C "$WORK/chdr/src" --strip-components=1 \
    || die "could not unpack $orig."
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  cmake -S "$here/libchdr" -B "$WORK/chdr/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCHDR_SOURCE="$WORK/chdr/src" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    >"$WORK/chdr/configure.log" 2>&1 || die "libchdr did not configure; see $WORK/chdr/configure.log."
  cmake --build "$WORK/chdr/build" -j "$JOBS" >"$WORK/chdr/build.log" 2>&1 \
    || die "libchdr did not build; see $WORK/chdr/build.log."
  cmake --install "$WORK/chdr/build" >/dev/null || die "libchdr did not install into $PREFIX."
  echo "$CHDR_VERSION recipe $CHDR_RECIPE" >"$PREFIX/.libchdr-version"
else
  say "libchdr $CHDR_VERSION present"
fi
if [ -n "$SRC_ADDED" ] && [ -z "$FETCHED" ]; then
  # Written only to read the versions, which were built already: nothing is left behind.
  $SUDO rm -f "$SRC_LIST"
  say "took the deb-src entry out again: nothing had to be fetched"
elif [ -n "$SRC_ADDED" ]; then
  say "the deb-src entry stays in $SRC_LIST; remove it with: sudo rm $SRC_LIST && sudo apt-get update"
fi
say "done; dependencies are in $PREFIX"
