#!/usr/bin/env bash
# Makes the README's pictures of the window (engraving, V-carving) again
# from the real window, offscreen:
#   bash tools/make-screenshot.sh
set -euo pipefail
source "$(dirname "$0")/setup.sh"

install_missing "${engine_packages[@]}" "${gui_packages[@]}"
configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release
mkdir -p "$root/doc"
QT_QPA_PLATFORM=offscreen "$build/tools/tracelyne-screenshot" "$root/doc/tracelyne-window.png"
echo "wrote doc/tracelyne-window.png"
QT_QPA_PLATFORM=offscreen "$build/tools/tracelyne-screenshot" --vcarve "$root/doc/tracelyne-vcarve.png"
echo "wrote doc/tracelyne-vcarve.png"
