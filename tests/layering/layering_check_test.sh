#!/usr/bin/env bash
# The layering check itself: silent on the real tree, its unit tests and the libraries, and
# catching, in a small made-up tree, includes up a layer however written, calls up a layer to
# strong, weak and inline definitions, and includes of other test folders from a layer's tests.
set -euo pipefail
check=$1 source_dir=$2 cxx=$3
shift 3
"$check" "$source_dir" "$@"
"$check" "$source_dir/tests"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/platform" "$work/redirect"
printf 'int Higher();\n' >"$work/redirect/higher.h"
# A strong, a weak and an inline definition (emitted out of line: no optimisation).
printf '%s\n' 'int Higher() { return 1; }' '[[gnu::weak]] int WeakHigher() { return 2; }' \
  'inline int InlineHigher() { return 3; }' 'int UsesInline() { return InlineHigher(); }' \
  >"$work/redirect/higher.cpp"
printf '#include "redirect/higher.h"\nint Lower() { return Higher(); }\n' >"$work/platform/lower.cpp"
printf '%s\n' 'int WeakHigher();' 'int InlineHigher();' \
  'int LowerToo() { return WeakHigher() + InlineHigher(); }' >"$work/platform/weak_calls.cpp"
# Includes that leave no symbol: in angle brackets and through ../.
printf '#include <redirect/higher.h>\n' >"$work/platform/angle.h"
printf '#include "../redirect/higher.h"\n' >"$work/platform/relative.h"
"$cxx" -c -O0 -I"$work" -o "$work/lower.o" "$work/platform/lower.cpp"
"$cxx" -c -O0 -I"$work" -o "$work/weak_calls.o" "$work/platform/weak_calls.cpp"
"$cxx" -c -O0 -I"$work" -o "$work/higher.o" "$work/redirect/higher.cpp"
ar rcs "$work/libplatform.a" "$work/lower.o" "$work/weak_calls.o"
ar rcs "$work/libredirect.a" "$work/higher.o"
if found=$("$check" "$work" platform="$work/libplatform.a" redirect="$work/libredirect.a"); then
  echo "includes and calls up a layer went unnoticed"
  exit 1
fi
echo "$found"
expect() { grep -qxF "$1" <<<"$found" || { echo "not caught: $1"; exit 1; }; }
expect 'include up: platform/lower.cpp -> redirect/higher.h'
expect 'include up: platform/angle.h -> redirect/higher.h'
expect 'include up: platform/relative.h -> ../redirect/higher.h'
expect 'call up: platform -> redirect: Higher()'
expect 'call up: platform -> redirect: WeakHigher()'
expect 'call up: platform -> redirect: InlineHigher()'

# The unit tests' folders: a layer's tests include neither a higher layer's tests nor a test
# folder of no layer; support/ and the layers below are theirs.
tests=$work/tests
mkdir -p "$tests/platform" "$tests/common" "$tests/runtime" "$tests/faults" "$tests/support"
touch "$tests/common/fake_terminal.h" "$tests/faults/fault_support.h" "$tests/support/run.h" \
  "$tests/platform/fake_write.h"
printf '%s\n' '#include "common/fake_terminal.h"' '#include "faults/fault_support.h"' \
  '#include "support/run.h"' >"$tests/platform/up_test.cpp"
printf '%s\n' '#include <platform/fake_write.h>' '#include "../faults/fault_support.h"' \
  >"$tests/runtime/out_test.cpp"
if found=$("$check" "$tests"); then
  echo "includes of other test folders went unnoticed"
  exit 1
fi
echo "$found"
expect 'include up: platform/up_test.cpp -> common/fake_terminal.h'
expect 'include out of the layers: platform/up_test.cpp -> faults/fault_support.h'
expect 'include out of the layers: runtime/out_test.cpp -> ../faults/fault_support.h'
[ "$(wc -l <<<"$found")" = 4 ] || { echo "more than the three crossings"; exit 1; }
