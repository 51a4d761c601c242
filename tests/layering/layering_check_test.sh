#!/usr/bin/env bash
# The layering check itself: silent on the real tree, its unit tests and the libraries, and
# catching an include and a call from a lower layer into a higher one in a small made-up tree.
set -euo pipefail
check=$1 source_dir=$2 cxx=$3
shift 3
"$check" "$source_dir" "$@"
"$check" "$source_dir/tests"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/platform" "$work/redirect"
printf 'int Higher();\n' >"$work/redirect/higher.h"
printf 'int Higher() { return 1; }\n' >"$work/redirect/higher.cpp"
printf '#include "redirect/higher.h"\nint Lower() { return Higher(); }\n' >"$work/platform/lower.cpp"
"$cxx" -c -I"$work" -o "$work/lower.o" "$work/platform/lower.cpp"
"$cxx" -c -I"$work" -o "$work/higher.o" "$work/redirect/higher.cpp"
ar rcs "$work/libplatform.a" "$work/lower.o"
ar rcs "$work/libredirect.a" "$work/higher.o"
if found=$("$check" "$work" platform="$work/libplatform.a" redirect="$work/libredirect.a"); then
  echo "an include and a call up a layer went unnoticed"
  exit 1
fi
grep -qx 'include up: platform/lower.cpp -> redirect/higher.h' <<<"$found"
grep -qx 'call up: platform -> redirect: Higher()' <<<"$found"
echo "$found"
