# Sourced by the benchmark scripts: wall-clock timing of one command.

# Seconds the command takes, to the millisecond.
seconds_of() {
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

# The smallest of the numbers read, one a line.
best() { sort -g | head -n 1; }
