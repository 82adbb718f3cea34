#!/usr/bin/env bash
# Installs what is missing, builds Tracelyne and starts its window.
#   bash tools/start.sh
set -euo pipefail
source "$(dirname "$0")/setup.sh"

install_missing "${engine_packages[@]}" "${gui_packages[@]}"
configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release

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
