#!/bin/sh
# ManPageTest.sh PAGE NAME: renders a manual page the way man shows it, 80
# columns wide, with groff's warnings on. The page must render without a
# single warning, fit the width and name NAME. Skipped (77) without man.
set -u
page="$1" name="$2"
if ! command -v man >/dev/null 2>&1; then
  echo "man is not installed (Debian package man-db)"
  exit 77
fi
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
text="$(MANWIDTH=80 man --warnings -l "$page" 2>"$errors")" || {
  echo "man failed on $page:"
  cat "$errors"
  exit 1
}
if [ -s "$errors" ]; then
  echo "man warned about $page:"
  cat "$errors"
  exit 1
fi
width="$(printf '%s\n' "$text" | LC_ALL=C.UTF-8 wc -L)"
if [ "$width" -gt 80 ]; then
  echo "$page is $width columns wide"
  exit 1
fi
if ! printf '%s\n' "$text" | grep -Eq "^ *$name +- "; then
  echo "$page has no NAME line for $name:"
  printf '%s\n' "$text" | head -n 8
  exit 1
fi
echo "$page renders cleanly, $width columns"
