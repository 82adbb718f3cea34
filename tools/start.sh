#!/usr/bin/env bash
# Installs what is missing, builds Tracelyne and starts it.
#   bash tools/start.sh [tracelyne-cli arguments]
set -euo pipefail
source "$(dirname "$0")/setup.sh"

install_missing "${engine_packages[@]}"
configure_and_build "$build"

# The window is not built yet; the command-line front end is.
if [ "$#" -eq 0 ]; then
  echo "Built $build/bin/tracelyne-cli (the window comes in a later version)." >&2
  exec "$build/bin/tracelyne-cli" --help
fi
exec "$build/bin/tracelyne-cli" "$@"
