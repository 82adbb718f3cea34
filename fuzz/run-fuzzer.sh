#!/usr/bin/env bash
# run-fuzzer.sh FUZZER SEED_CORPUS SECONDS
# Runs a fuzzer from the committed seeds without changing them: what it
# finds goes to a scratch corpus that is thrown away.
set -euo pipefail
fuzzer="$1" seeds="$2" seconds="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$scratch/" "$scratch" "$seeds" >"$scratch/log" 2>&1 && status=0 || status=$?
grep -E "check failed|ERROR|SUMMARY" "$scratch/log" | head -n 20 || true
tail -n 8 "$scratch/log"
if [ "$status" -ne 0 ]; then
  for crash in "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$scratch"/oom-*; do
    [ -e "$crash" ] && { echo "input that failed ($crash):"; od -c "$crash" | head -20; }
  done
fi
exit "$status"
