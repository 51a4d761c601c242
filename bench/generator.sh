#!/usr/bin/env bash
# Speed and memory of schoolgen with no terminal, against a plain stdio writer of the same bytes.
# Usage: bench/generator.sh [BUILD_DIR]
# RUNS=n: best of n timed runs (default 3); MEMORY_RUNS=n: median of n memory runs (default 7).
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/timing.sh"

build=$(cd "${1:-build}" && pwd)
schoolgen=$build/schoolgen
plain=$build/bench/plain_writer
runs=${RUNS:-3}
memory_runs=${MEMORY_RUNS:-7}
[[ -x $plain ]] || { echo "no $plain: run bench/run, or build with -DSCHOOL_BENCHMARKS=ON" >&2; exit 1; }
work=$(mktemp -d /tmp/schoolgen-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

generate() { printf 'adat\n%s\n' "$1" | setsid -w "$schoolgen" >/dev/null; }

# Seconds of one run of the generator for COUNT students, the screen thrown away.
time_schoolgen() {
  rm -f adat.dat
  seconds_of generate "$1"
}

write_plain() { "$plain" "$1" plain.dat >/dev/null; }

time_plain() {
  rm -f plain.dat
  seconds_of write_plain "$1"
}

best_of() {
  for ((i = 0; i < runs; i++)); do
    "$@"
    echo
  done | best
}

# Median peak resident set of the generator for COUNT students over several runs: the loader
# and address-space layout alone move it by some tens of KiB from run to run.
peak_kib() {
  local samples=()
  for ((i = 0; i < memory_runs; i++)); do
    rm -f adat.dat
    printf 'adat\n%s\n' "$1" | /usr/bin/time -f %M -o rss.txt setsid -w "$schoolgen" >/dev/null
    samples+=("$(cat rss.txt)")
  done
  printf '%s\n' "${samples[@]}" | sort -n | sed -n "$(((memory_runs + 1) / 2))p"
}

# The yardstick must write exactly what the generator writes, file and screen.
printf 'adat\n1000\n' | setsid -w "$schoolgen" >gen.screen
"$plain" 1000 plain.dat >plain.screen
cmp adat.dat plain.dat
cmp gen.screen plain.screen
echo "plain writer: same file and screen bytes as schoolgen for 1000 students"

printf '%12s %12s %12s %8s\n' count schoolgen_s plain_s ratio
for count in 1000000 10000000; do
  g=$(best_of time_schoolgen "$count")
  p=$(best_of time_plain "$count")
  ratio=$(awk -v g="$g" -v p="$p" 'BEGIN { printf "%.2f", g / p }')
  printf '%12s %12s %12s %8s\n' "$count" "$g" "$p" "$ratio"
done
rm -f adat.dat plain.dat

small=$(peak_kib 1)
large=$(peak_kib 10000000)
rm -f adat.dat
echo "peak resident memory: count 1: ${small} KiB, count 10000000: ${large} KiB," \
  "difference $((large - small)) KiB"
