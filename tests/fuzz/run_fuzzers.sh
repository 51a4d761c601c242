#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs them side by side for a few seconds
# each, over a scratch copy of each committed corpus. An input that crashes a target is kept
# under regressions/TARGET/ (commit it: the normal test run replays it) and fails the run.
#   FUZZ_SECONDS   time per target (default 15)
#   FUZZ_BUILD     build folder (default build-fuzz at the top of the project)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-15}
targets=(number_reader line_reader schooldb_entry key_decoder screen_model)

cmake -S "$here/engine" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build" -j 4 >"$build/build.log" 2>&1 || {
  cat "$build/build.log" >&2
  exit 1
}

declare -A pids
for target in "${targets[@]}"; do
  work=$build/run/$target
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp "$here/corpus/$target"/* "$work/corpus/"
  # Longer inputs reach past the channel's buffer, which the targets also do by shifting.
  # No libFuzzer timer: its SIGALRM is not the run's own tick, and the run ends on such an alarm
  # as it must (142). The outer timeout bounds a target that hangs.
  timeout -k 10 $((seconds + 60)) "$build/${target}_fuzzer" -max_total_time="$seconds" \
    -timeout=0 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1 &
  pids[$target]=$!
done

failed=0
for target in "${targets[@]}"; do
  work=$build/run/$target
  status=0
  wait "${pids[$target]}" || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  echo "fuzz $target: ${runs:-?} inputs in ${seconds}s, exit $status"
  if [ "$status" != 0 ]; then
    failed=1
    tail -n 40 "$work/log" >&2
    mkdir -p "$here/regressions/$target"
    for artifact in "$work/artifacts"/*; do
      [ -e "$artifact" ] || continue
      cp "$artifact" "$here/regressions/$target/"
      echo "kept $(basename "$artifact") in tests/fuzz/regressions/$target/" >&2
    done
  fi
done
exit $failed
