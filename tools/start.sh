#!/usr/bin/env bash
# Installs what is missing, builds the window and the command line (not the
# tests) and starts the window.
#   bash tools/start.sh
set -euo pipefail
source "$(dirname "$0")/setup.sh"

install_missing "${engine_packages[@]}" "${gui_packages[@]}"
# Only what is started: the tests, benchmarks and fuzzers are left to
# tools/test.sh, which builds everything in the same folder.
configure "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)" --target "${run_targets[@]}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<MESSAGE
Tracelyne is built in $build/bin, but this machine has no display to show
its window on. Run it under a virtual display instead:
  sudo apt-get install xvfb && xvfb-run $build/bin/tracelyne
or use the command-line front end: $build/bin/tracelyne-cli --help
MESSAGE
  exit 1
fi
exec "$build/bin/tracelyne"
