#!/usr/bin/env bash
# run-fuzzer.sh FUZZER SEED_CORPUS SECONDS ARTIFACT_FOLDER
# Runs a fuzzer from the committed seeds without changing them: what it
# finds goes to a scratch corpus that is thrown away. An input that fails
# is kept in ARTIFACT_FOLDER (in the build folder) for replaying:
#   FUZZER ARTIFACT
set -euo pipefail
fuzzer="$1" seeds="$2" seconds="$3" artifacts="$4"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$artifacts"
cd "$scratch"
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$scratch" "$seeds" >"$scratch/log" 2>&1 && status=0 || status=$?
grep -E "check failed|ERROR|SUMMARY" "$scratch/log" | head -n 20 || true
tail -n 8 "$scratch/log"
if [ "$status" -ne 0 ]; then
  for artifact in "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-*; do
    [ -e "$artifact" ] && echo "input that failed: $artifact ($(stat -c %s "$artifact") bytes)"
  done
fi
exit "$status"
