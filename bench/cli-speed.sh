#!/usr/bin/env bash
# The command line measured as whole processes: CPU time (user + sys), peak
# memory (max RSS) and wall time, each the median of several runs, beside
# the aims we hold ourselves to. It builds nothing: point it at a built
# tracelyne-cli with the character files beside it.
#   bash bench/cli-speed.sh [path/to/tracelyne-cli] [runs]
#
# GNU time reports CPU time in hundredths of a second, too coarse for a
# process that lives a few milliseconds, so each CPU figure times a batch of
# back-to-back runs (started by a small spawner compiled here) and divides.
# The reference, a C program that prints one line, goes through the same
# spawner, so the comparison carries the same overhead. Peak memory is taken
# from single runs. Instructions are counted too where perf can count them
# (not in every virtual machine).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:-$root/build/bin/tracelyne-cli}"
runs="${2:-5}"
gnu_time=/usr/bin/time

if [ ! -x "$cli" ]; then
  echo "no executable tracelyne-cli at $cli (build it first)" >&2
  exit 2
fi
if [ ! -x "$gnu_time" ]; then
  echo "GNU time is missing: install the Debian package 'time'" >&2
  exit 2
fi
if [ ! -f "$(dirname "$cli")/default.chr" ]; then
  echo "default.chr is not beside $cli (copy fonts/*.chr there)" >&2
  exit 2
fi
cli="$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")"

work="$(mktemp -d)"
# The -o case writes on the file system the build lives on.
out_dir="$(mktemp -d "$(dirname "$cli")/cli-speed.XXXXXX")"
trap 'rm -rf "$work" "$out_dir"' EXIT

cat >"$work/hello.c" <<'C'
#include <stdio.h>
int main(void) {
    puts("G00 X0 Y0");
    return 0;
}
C
# spawner COUNT COMMAND...: runs the command COUNT times, one after the other.
cat >"$work/spawner.c" <<'C'
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
extern char** environ;
int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const long count = strtol(argv[1], NULL, 10);
    for (long i = 0; i < count; ++i) {
        pid_t child;
        int status;
        if (posix_spawn(&child, argv[2], NULL, NULL, argv + 2, environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            fprintf(stderr, "spawner: %s failed\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
C
gcc -O2 -o "$work/hello" "$work/hello.c"
gcc -O2 -o "$work/spawner" "$work/spawner.c"

sentence="The quick brown fox jumps over the lazy dog 0123456789. "
text_of() {
  local text=""
  while [ "${#text}" -lt "$1" ]; do text+="$sentence"; done
  printf '%s' "${text:0:$1}"
}
text_2k="$(text_of 2000)"
text_30k="$(text_of 30000)"
program=(--height 10 --z-retract 2 --z-depth -0.1 --plunge-rate 100 --feedrate 300)
"$cli" "${program[@]}" -- "$text_30k" >"$work/program-30k.ngc"

count_instructions=false
if perf stat -x, -e instructions -o "$work/perf-probe" true 2>/dev/null &&
  grep -q '^[0-9]' "$work/perf-probe"; then
  count_instructions=true
fi

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure NAME BATCH COMMAND...: sets cpu_ms, wall_ms, peak_mb and
# instructions (or "-") for the command, its standard output discarded.
measure() {
  local name="$1" batch="$2"
  shift 2
  local cpus=() walls=() peaks=() counts=()
  echo "measuring: $name" >&2
  for ((run = 0; run < runs; run++)); do
    "$gnu_time" -f '%U %S %e' -o "$work/time" "$work/spawner" "$batch" "$@" >/dev/null
    read -r user sys wall <"$work/time"
    cpus+=("$(awk -v u="$user" -v s="$sys" -v n="$batch" 'BEGIN { print (u + s) * 1000 / n }')")
    walls+=("$(awk -v w="$wall" -v n="$batch" 'BEGIN { print w * 1000 / n }')")
    "$gnu_time" -f '%M' -o "$work/time" "$@" >/dev/null
    peaks+=("$(awk '{ print $1 * 1024 / 1e6 }' "$work/time")")
    if $count_instructions; then
      perf stat -x, -e instructions -o "$work/perf" "$@" >/dev/null
      counts+=("$(awk -F, '/^[0-9]/ { print $1 }' "$work/perf")")
    fi
  done
  cpu_ms="$(printf '%s\n' "${cpus[@]}" | median)"
  wall_ms="$(printf '%s\n' "${walls[@]}" | median)"
  peak_mb="$(printf '%s\n' "${peaks[@]}" | median)"
  instructions="-"
  if $count_instructions; then
    instructions="$(printf '%s\n' "${counts[@]}" | median)"
  fi
}

rows=()
# row NAME AIM VERDICT: one line of the table from the last measure.
row() {
  local count="$instructions"
  [ "$count" != "-" ] && count="$(awk -v c="$count" 'BEGIN { printf "%.2fM", c / 1e6 }')"
  rows+=("$(printf '%-38s %8.2f %8.2f %8.2f %10s  %-36s %s' "$1" "$cpu_ms" "$wall_ms" "$peak_mb" \
    "$count" "$2" "$3")")
}
verdict() { awk "BEGIN { exit !($1) }" && echo met || echo "not met"; }

measure "C program printing one line" 200 "$work/hello"
hello_cpu="$cpu_ms"
row "reference: C program, one line" "" ""

measure "tracelyne-cli -- A" 200 "$cli" -- A
row "tracelyne-cli -- A" "CPU < 3 ms" "$(verdict "$cpu_ms < 3")"
start_cpu="$cpu_ms"

measure "2,000 characters to standard output" 100 "$cli" "${program[@]}" -- "$text_2k"
row "2,000 characters to standard output" "CPU < 8 ms, peak < 4 MB" \
  "$(verdict "$cpu_ms < 8 && $peak_mb < 4")"

measure "30,000 characters to standard output" 10 "$cli" "${program[@]}" -- "$text_30k"
row "30,000 characters to standard output" "CPU < 60 ms, peak < 4 MB" \
  "$(verdict "$cpu_ms < 60 && $peak_mb < 4")"
stdout_cpu="$cpu_ms"
stdout_wall="$wall_ms"

# One fsync of the same bytes on the same file system: writing them with and
# without it, the difference.
measure "the 30,000-character program copied, no fsync" 10 \
  /bin/dd if="$work/program-30k.ngc" of="$out_dir/copy.ngc" bs=1M status=none
plain_cpu="$cpu_ms"
plain_wall="$wall_ms"
measure "the 30,000-character program copied, fsync" 10 \
  /bin/dd if="$work/program-30k.ngc" of="$out_dir/copy.ngc" bs=1M conv=fsync status=none
fsync_cpu="$(awk -v a="$cpu_ms" -v b="$plain_cpu" 'BEGIN { d = a - b; print (d > 0 ? d : 0) }')"
fsync_wall="$(awk -v a="$wall_ms" -v b="$plain_wall" 'BEGIN { d = a - b; print (d > 0 ? d : 0) }')"
cpu_ms="$fsync_cpu" wall_ms="$fsync_wall" peak_mb=0 instructions="-"
row "reference: one fsync of those bytes" "" ""

measure "30,000 characters to -o FILE" 10 "$cli" "${program[@]}" -o "$out_dir/out.ngc" -- "$text_30k"
cmp -s "$out_dir/out.ngc" "$work/program-30k.ngc" || {
  echo "the program written with -o differs from the one on standard output" >&2
  exit 1
}
cpu_aim="$(awk -v s="$stdout_cpu" -v f="$fsync_cpu" 'BEGIN { printf "%.2f", 1.1 * s + f }')"
wall_aim="$(awk -v s="$stdout_wall" -v f="$fsync_wall" 'BEGIN { printf "%.2f", 1.1 * s + f }')"
row "30,000 characters to -o FILE" "CPU <= $cpu_aim, wall <= $wall_aim ms" \
  "$(verdict "$cpu_ms <= $cpu_aim && $wall_ms <= $wall_aim")"

# V-carving one line at 20 mm against cutting its strokes, the font given as
# a file; the aim is the difference in wall time.
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if [ -f "$dejavu" ]; then
  line="The quick brown fox jumps over the lazy dog 0123456789"
  carve_common=(--font "$dejavu" --height 20 --z-retract 2 --plunge-rate 100 --feedrate 500)
  measure "the line's strokes" 20 "$cli" "${carve_common[@]}" --z-depth -0.2 -o "$out_dir/strokes.nc" -- "$line"
  strokes_wall="$wall_ms"
  row "one line's strokes, DejaVu Sans file" "" ""
  measure "the line V-carved" 20 "$cli" "${carve_common[@]}" --vcarve -o "$out_dir/carve.nc" -- "$line"
  carve_aim="$(awk -v s="$strokes_wall" 'BEGIN { printf "%.2f", s + 10 }')"
  row "the same line V-carved" "wall <= $carve_aim ms (strokes + 10)" \
    "$(verdict "$wall_ms <= $carve_aim")"
fi

echo
echo "tracelyne-cli: $cli"
echo "median of $runs runs; CPU and wall in ms per process (batches through the spawner),"
echo "peak memory in MB (10^6 bytes) of a single run; instructions: $($count_instructions &&
  echo "perf stat" || echo "not countable here (perf stat -e instructions unsupported)")"
echo "start-up above the reference: $(awk -v a="$start_cpu" -v b="$hello_cpu" 'BEGIN { printf "%.2f", a / b }') times its CPU"
echo
printf '%-38s %8s %8s %8s %10s  %-36s %s\n' case "CPU ms" "wall ms" "peak MB" instr aim verdict
printf '%s\n' "${rows[@]}"
