#!/usr/bin/env bash
# Regenerates fonts/*.chr from Debian's hershey-fonts-data.
#   bash tools/regenerate-fonts.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source="/usr/share/hershey-fonts"
if [ ! -d "$source" ]; then
  echo "installing hershey-fonts-data" >&2
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y hershey-fonts-data; else sudo apt-get install -y hershey-fonts-data; fi
fi
cmake -S "$root" -B "$root/build" -G Ninja -DTRACELYNE_BUILD_GUI=OFF >/dev/null
cmake --build "$root/build" --target jhf2chr >/dev/null

# Hershey set -> character file; Roman Simplex is the default font.
while read -r set name; do
  "$root/build/tools/jhf2chr" "$source/$set.jhf" "$root/fonts/$name.chr"
  echo "fonts/$name.chr from $set.jhf"
done <<'LIST'
rowmans default
rowmand roman-duplex
rowmant roman-triplex
scripts script-simplex
scriptc script-complex
cursive cursive
timesr times-roman
timesi times-italic
timesrb times-roman-bold
timesib times-italic-bold
futural futura-light
futuram futura-medium
gothiceng gothic-english
gothicger gothic-german
gothicita gothic-italian
LIST
