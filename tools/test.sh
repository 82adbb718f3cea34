#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   bash tools/test.sh
set -euo pipefail
source "$(dirname "$0")/setup.sh"

install_missing "${engine_packages[@]}" locales

# The number helpers are checked under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "generating the de_DE.UTF-8 locale" >&2
  as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi

configure_and_build
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
