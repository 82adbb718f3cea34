#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#  1. gcc, optimised: the whole suite;
#  2. clang with AddressSanitizer and UndefinedBehaviorSanitizer: the whole
#     suite again;
#  3. clang with libFuzzer: each fuzz target for a minute from its seeds.
# Both compilers build warnings-clean (-Werror).
#   bash tools/test.sh
set -euo pipefail
source "$(dirname "$0")/setup.sh"

install_missing "${engine_packages[@]}" "${gui_packages[@]}" "${test_packages[@]}" \
  "${bench_packages[@]}" clang-14 \
  libclang-rt-14-dev locales

# The number helpers are checked under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "generating the de_DE.UTF-8 locale" >&2
  as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi

jobs="$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The window's tests run on the offscreen platform: no display needed.
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"

echo "== gcc build" >&2
configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release -DTRACELYNE_WERROR=ON
ctest --test-dir "$build" --output-on-failure -j "$jobs"

echo "== clang build with AddressSanitizer and UndefinedBehaviorSanitizer" >&2
CXX=clang++-14 configure_and_build "$root/build-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRACELYNE_WERROR=ON -DTRACELYNE_SANITIZE=ON -DTRACELYNE_BUILD_BENCH=OFF
ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"

echo "== fuzz targets, ${TRACELYNE_FUZZ_SECONDS:-60} s each" >&2
CXX=clang++-14 configure_and_build "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRACELYNE_WERROR=ON -DTRACELYNE_SANITIZE=ON -DTRACELYNE_BUILD_FUZZERS=ON \
  -DTRACELYNE_BUILD_TESTS=OFF -DTRACELYNE_BUILD_BENCH=OFF -DTRACELYNE_BUILD_GUI=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DTRACELYNE_FUZZ_SECONDS="${TRACELYNE_FUZZ_SECONDS:-60}"
ctest --test-dir "$root/build-fuzz" --output-on-failure -j "$jobs"
