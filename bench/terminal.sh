#!/usr/bin/env bash
# The generator's list of COUNT students drawn in a real terminal (tmux, 80 x 25) against the
# same run with no terminal and the screen going to /dev/null. Every answer is typed ahead, so
# neither run waits for a key; both times are whole runs, start-up included.
#   bench/terminal.sh [BUILD_DIR] [COUNT]      (default build/, 1000000); RUNS=n (default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
count=${2:-1000000}
runs=${RUNS:-3}
schoolgen=$build/schoolgen
source "$root/tests/tmux/lib.sh"
cd "$TMUX_WORK"

source "$root/bench/timing.sh"

generate() { printf 'plain\n%s\n' "$count" | setsid -w "$schoolgen" >/dev/null; }

plain_run() {
  rm -f plain.dat
  seconds_of generate
  echo
}

terminal_run() {
  rm -f shown.dat
  cat >timed.sh <<RUN
start=\$(date +%s.%N)
"$schoolgen"
end=\$(date +%s.%N)
awk -v a="\$start" -v b="\$end" 'BEGIN { print b - a }' >"$TMUX_WORK/seconds"
RUN
  rm -f seconds
  tmux_run bash timed.sh
  tmux_keys Enter
  tmux_type "shown"
  tmux_keys Enter
  tmux_type "$count"
  tmux_keys Enter Enter
  wait_for_exit 600 >/dev/null
  cat seconds
}

plain=$(for _ in $(seq "$runs"); do plain_run; done | best)
shown=$(for _ in $(seq "$runs"); do terminal_run; done | best)
cmp -s plain.dat shown.dat || { echo "the two runs wrote different files" >&2; exit 1; }
printf '| %-28s | %10s | %8s |\n' "schoolgen, $count students" "seconds" "ratio"
printf '| %-28s | %10.3f | %8s |\n' "no terminal" "$plain" "1.00"
printf '| %-28s | %10.3f | %8.2f |\n' "in tmux, 80 x 25" "$shown" "$(awk -v a="$plain" -v b="$shown" 'BEGIN { print b / a }')"
