# Shared by start.sh and test.sh: installs the Debian packages that are
# missing and configures and builds the project in build/.
# shellcheck shell=bash

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# install_missing PACKAGE...: apt-get install only what is absent.
install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "installing: ${missing[*]}" >&2
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
      "${missing[@]}" >&2
  fi
}

# The font layer reads SVG fonts (pugixml), TrueType and OpenType (FreeType,
# HarfBuzz) and finds system fonts (fontconfig).
engine_packages=(cmake ninja-build ccache g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
                 libcli11-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev libpugixml-dev
                 libpolyclipping-dev libboost-dev)
# The window: Qt 6 Widgets, and fonts close to Tahoma and Courier New.
gui_packages=(qt6-base-dev fonts-liberation2 fonts-dejavu-core)
# What the tests read the exports, manual pages and package with; the font
# tests' outline font and the maker of their single-line TrueType font; a
# family installed both as Type 1 and as OpenType.
test_packages=(librsvg2-bin python3-ezdxf libpng-dev man-db dpkg-dev hershey-fonts-data
               fonts-dejavu-core python3-fonttools python3-numpy python3-scipy python3-brotli
               fonts-urw-base35)
# What bench/cli-speed.sh times whole processes with (GNU time).
bench_packages=(time)

# configure FOLDER [CMAKE OPTION...]: every part is configured (the tests
# and benchmarks included), whatever is built of it afterwards.
configure() {
  local folder="$1"
  shift
  # A compiler cache, where the machine has one, makes rebuilds of the three
  # configurations cheap; it changes nothing that is built.
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Paths under the checkout are hashed relative to it, so another
    # clone of the same sources reuses the cache.
    export CCACHE_BASEDIR="$root"
  fi
  cmake -S "$root" -B "$folder" -G Ninja "${launcher[@]}" "$@" >/dev/null
}

# configure_and_build FOLDER [CMAKE OPTION...]: configures and builds all.
configure_and_build() {
  configure "$@"
  cmake --build "$1" -j "$(nproc)"
}

# What the window and the command line need to run: the two programs and
# the character files, help texts and presets beside them.
run_targets=(tracelyne tracelyne-cli tracelyne_data tracelyne_presets)
