#!/usr/bin/env bash
# Whole-process start-up cost: runs that end right after the start-up steps, with no terminal.
#
#   bench/startup.sh [build-dir] [runs]
#
# 1. A probe linked from the layers' libraries runs the start-up steps of both programs (run-time
#    support, delay guard, console) and ends. It reports how long the two calibrations took, so
#    the rest of the process's life (exec, loading, the other steps, the end sequence) shows as
#    the overhead. Aim: overhead at most 5 ms. An empty program shows what any process costs.
# 2. schooldb with three parameters reads from the keyboard; with no terminal and an empty
#    standard input it stops at its first prompt with run-time error 100. Only timed when it
#    does stop that way (once the analyser exists). Aim: a median of at most 120 ms (the two
#    calibrations take two whole ticks, the first edge placed when the first wait begins).
set -euo pipefail

build=${1:-build}
runs=${2:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
# The layers the start-up steps need, highest first, as the linker takes them.
libraries=("$build/libschool_delayguard.a" "$build/libschool_console.a" "$build/libschool_runtime.a"
  "$build/libschool_platform.a")
for library in "${libraries[@]}"; do
  [[ -f $library ]] || { echo "no $library: build first" >&2; exit 1; }
done

probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
cat >"$probe_dir/probe.cpp" <<'CPP'
#include <time.h>

#include <cstdio>

#include "common/console.h"
#include "delayguard/delay_guard.h"
#include "runtime/run_end.h"
#include "runtime/run_start.h"

static long long NowUs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

int main(int argc, char** argv) {
  RuntimeStart(argc, argv);
  long long start = NowUs();
  DelayGuardStart();
  ConsoleStart(CodePage::Analyser852);
  std::fprintf(stderr, "%lld\n", NowUs() - start);
  EndRun(0);
}
CPP
c++ -std=c++20 -O2 -I"$root" "$probe_dir/probe.cpp" "${libraries[@]}" -pthread -ltinfo -o "$probe_dir/probe"
# What starting any C++ process costs here, for comparison with the overhead.
echo 'int main() {}' >"$probe_dir/empty.cpp"
c++ -O2 "$probe_dir/empty.cpp" -o "$probe_dir/empty"

# Wall time of one run in microseconds; the command's stderr goes to $probe_dir/err.
wall_us() {
  local start=$EPOCHREALTIME
  setsid -w "$@" </dev/null >/dev/null 2>"$probe_dir/err" || true
  local end=$EPOCHREALTIME
  echo $(( (${end/./} - ${start/./}) ))
}

summary() {  # label, then values in microseconds
  local label=$1
  shift
  printf '%s\n' "$@" | sort -n | awk -v label="$label" '
    { v[NR] = $1; sum += $1 }
    END { printf "%-38s mean %7.1f ms  median %7.1f ms  max %7.1f ms  (%d runs)\n",
          label, sum / NR / 1000, v[int((NR + 1) / 2)] / 1000, v[NR] / 1000, NR }'
}

# Back-to-back runs would all start just after a tick edge; a random pause spreads them.
dealign() { sleep "0.0$(printf '%02d' $((RANDOM % 55)))"; }

walls=() calibrations=() overheads=() empties=()
for ((i = 0; i < runs; ++i)); do
  dealign
  empties+=("$(wall_us "$probe_dir/empty")")
  dealign
  wall=$(wall_us "$probe_dir/probe")
  calibration=$(head -n 1 "$probe_dir/err")
  walls+=("$wall") calibrations+=("$calibration") overheads+=($((wall - calibration)))
done
summary "probe: whole process" "${walls[@]}"
summary "probe: the two calibrations" "${calibrations[@]}"
summary "probe: overhead (aim <= 5 ms)" "${overheads[@]}"
summary "empty process (for comparison)" "${empties[@]}"

schooldb="$build/schooldb"
if [[ -x $schooldb ]]; then
  setsid -w "$schooldb" a b c </dev/null >/dev/null 2>&1 && code=0 || code=$?
  if [[ $code -eq 100 ]]; then
    walls=()
    for ((i = 0; i < runs; ++i)); do
      dealign
      walls+=("$(wall_us "$schooldb" a b c)")
    done
    summary "schooldb a b c (aim: median <= 120 ms)" "${walls[@]}"
  else
    echo "schooldb a b c ended with $code, not run-time error 100: not timed"
  fi
fi
