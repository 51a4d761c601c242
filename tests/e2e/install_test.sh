#!/usr/bin/env bash
# Installs the build into a scratch prefix, runs the installed programs with no terminal from
# generation to report, configures the sources with the README's build commands, checks that the
# manual pages render without a warning, builds the Debian package and checks it with lintian.
# Only where SCHOOL_PACKAGE_ROUND_TRIP=1 (scripts/test sets it) and as root does it also install
# the package on this machine and remove it again: a by-hand ctest changes nothing outside.
#   tests/e2e/install_test.sh BUILD_DIR SOURCE_DIR     (CMAKE, CTEST and CPACK may name the tools)
set -uo pipefail

build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
cmake=${CMAKE:-cmake}
cpack=${CPACK:-cpack}
package=school
scratch=$(mktemp -d "${TMPDIR:-/tmp}/school-install.XXXXXX")
installed_package=0

cleanup() {
  if ((installed_package)); then dpkg -r "$package" >/dev/null 2>&1; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# Runs a step that the later ones need, its output kept in LOG; on failure shows it and ends.
require() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { echo "FAIL: $*" >&2; cat "$log" >&2; exit 1; }
}

# -- Install into a prefix of our own --------------------------------------------------------
prefix=$scratch/prefix
require "$scratch/install.log" "$cmake" --install "$build" --prefix "$prefix"
for path in bin/schoolgen bin/schooldb; do
  [[ -x $prefix/$path ]] || fail "$path not installed as a program"
done
for page in schoolgen schooldb; do
  [[ -f $prefix/share/man/man1/$page.1.gz ]] || fail "share/man/man1/$page.1.gz not installed"
done

# -- The installed programs, with no terminal, from generation to report -------------------------
# Line N of FILE, its CR kept.
line_of() { sed -n "${2}p" "$1"; }
crlf=$'\r'

# Runs the programs in folder BIN in a fresh folder: 3 students generated, then their report.
check_session() {
  local bin=$1 work
  work=$(mktemp -d "$scratch/session.XXXXXX")
  (
    cd "$work" || exit 1
    printf 'adat\n3\n' | setsid -w "$bin/schoolgen" >screen.txt
    echo $? >gen.rc
    setsid -w "$bin/schooldb" adat.dat r.txt </dev/null >db.screen
    echo $? >db.rc
  )
  [[ $(cat "$work/gen.rc") == 0 ]] || fail "$bin/schoolgen ended with $(cat "$work/gen.rc")"
  [[ $(cat "$work/db.rc") == 0 ]] || fail "$bin/schooldb ended with $(cat "$work/db.rc")"
  [[ -f $work/adat.dat ]] || { fail "$bin/schoolgen made no adat.dat"; return; }
  [[ $(wc -l <"$work/adat.dat") == 7 ]] || fail "adat.dat for 3 students is not 7 lines"
  [[ $(line_of "$work/adat.dat" 1) == "3$crlf" ]] || fail "adat.dat does not start with 3 CR LF"
  [[ $(line_of "$work/adat.dat" 2) == $'Nagy Ferencn\x82\r' ]] ||
    fail "the first name in adat.dat is not Nagy Ferencné in code page 437"
  [[ -f $work/r.txt ]] || { fail "$bin/schooldb wrote no report"; return; }
  # The oldest girl's line, in code page 852, with its blank before the line end.
  grep -q $'^Legid\x8bsb l\xa0ny: Nagy Ferencn\x82 (22604053722) \r$' "$work/r.txt" ||
    fail "the report has no oldest girl's line for Nagy Ferencné"
  [[ $(tail -n 1 "$work/r.txt") == "  Kora:"[0-9]*"$crlf" ]] ||
    fail "the report does not end with the oldest boy's age line"
  if grep -q 'Runtime error' "$work/db.screen" "$work/screen.txt"; then
    fail "a run-time error line on the standard output"
  fi
}
check_session "$prefix/bin"

# -- The README's build commands --------------------------------------------------------------
# Configured in a folder of links to the sources, as run in a fresh checkout: the first command
# leaves the tests off in the cache, and the command given for the tests by hand turns them on.
ctest=${CTEST:-ctest}
checkout=$scratch/checkout
mkdir -p "$checkout"
for entry in "$source_dir"/*; do
  case ${entry##*/} in build*) ;; *) ln -s "$entry" "$checkout/" ;; esac
done
# Each command, and how many tests ctest then finds: none, or some.
readme_builds=(
  "cmake -S . -B build -G Ninja -DSCHOOL_TESTS=OFF && cmake --build build && build/schooldb samples/iskola.dat|none"
  "cmake -S . -B build -G Ninja -DSCHOOL_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON && cmake --build build|some"
)
for entry in "${readme_builds[@]}"; do
  command=${entry%|*}
  grep -qxF "    $command" "$source_dir/README.md" || fail "the README no longer gives: $command"
  read -ra configure <<<"${command%% && *}"
  (cd "$checkout" && "$cmake" "${configure[@]:1}") >"$scratch/configure.log" 2>&1 ||
    { fail "${command%% && *}"; cat "$scratch/configure.log" >&2; continue; }
  total=$("$ctest" --test-dir "$checkout/build" -N | sed -n 's/^Total Tests: //p')
  case ${entry##*|} in
    none) [[ $total == 0 ]] || fail "after \"${command%% && *}\" ctest finds $total tests" ;;
    some) [[ $total -gt 0 ]] || fail "after \"${command%% && *}\" ctest finds no test" ;;
  esac
done

# -- Manual pages -----------------------------------------------------------------------------
check_page() {
  local file=$1 name=$2 warnings locale
  for locale in C.UTF-8 C; do
    warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man --warnings ($locale) on $name.1: $warnings"
  done
  # With preconv (-k) and without: the pages spell letters beyond ASCII as groff escapes.
  local option
  for option in -k ""; do
    warnings=$(gzip -dc "$file" | groff -ww -z -man $option -Tutf8 2>&1)
    [[ -z $warnings ]] || fail "groff -ww $option on $name.1: $warnings"
  done
  lexgrog "$file" | grep -q "\"$name - " || fail "lexgrog finds no NAME section in $name.1"
  local text section
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" EXAMPLES; do
    grep -qx "$section" <<<"$text" || fail "$name.1 has no $section section"
  done
}
for page in schoolgen schooldb; do
  [[ -f $prefix/share/man/man1/$page.1.gz ]] || continue
  check_page "$prefix/share/man/man1/$page.1.gz" "$page"
  # Found by name under the prefix, as man finds it under /usr/local.
  found=$(man -M "$prefix/share/man" -w "$page" 2>/dev/null)
  [[ $found == "$prefix/share/man/man1/$page.1"* ]] || fail "man -M does not find $page"
done

# -- The Debian package -----------------------------------------------------------------------
require "$scratch/cpack.log" "$cpack" -G DEB --config "$build/CPackConfig.cmake" \
  -B "$scratch/package"
deb=$(find "$scratch/package" -maxdepth 1 -name "${package}_*.deb" | head -n 1)
[[ -n $deb ]] || { echo "FAIL: cpack made no ${package}_*.deb" >&2; exit 1; }
contents=$(dpkg-deb -c "$deb")
packaged=(/usr/bin/schoolgen /usr/bin/schooldb /usr/share/man/man1/schoolgen.1.gz
  /usr/share/man/man1/schooldb.1.gz /usr/share/doc/$package/copyright
  /usr/share/doc/$package/changelog.Debian.gz)
for path in "${packaged[@]}"; do
  grep -q " \.$path\$" <<<"$contents" || fail "the package lacks $path"
done
[[ -n $(dpkg-deb -f "$deb" Depends) ]] || fail "the package declares no dependencies"

# Lintian's errors break Debian's rules for a binary package; its warnings may stay.
if command -v lintian >/dev/null; then
  status=0
  lintian_output=$(lintian "$deb" 2>&1) || status=$?
  # Exit 2 means tags at the failing level, which the E: lines tell; 1 means it could not check.
  [[ $status == 0 || $status == 2 ]] ||
    fail "lintian could not check the package (exit $status): $lintian_output"
  errors=$(grep '^E: ' <<<"$lintian_output")
  [[ -z $errors ]] || fail "lintian reports errors:"$'\n'"$errors"
else
  echo "lintian check skipped: lintian is not installed"
fi

if [[ ${SCHOOL_PACKAGE_ROUND_TRIP:-0} != 1 ]]; then
  echo "package round trip skipped: only scripts/test (SCHOOL_PACKAGE_ROUND_TRIP=1) installs"
elif [[ $(id -u) != 0 ]]; then
  echo "package round trip skipped: dpkg -i needs root"
elif dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
  [[ -e /usr/bin/schoolgen || -e /usr/bin/schooldb ]]; then
  echo "package round trip skipped: $package or its programs are already on this machine"
else
  # Other checkouts may run this test at the same time; dpkg takes one at a time.
  exec 9>"${TMPDIR:-/tmp}/school-package-test.lock"
  flock -w 240 9 || fail "waited too long for another package test"
  installed_package=1
  require "$scratch/dpkg-i.log" dpkg -i "$deb"
  check_session /usr/bin
  found=$(man -w schoolgen 2>/dev/null)
  [[ $found == /usr/share/man/man1/schoolgen.1* ]] || fail "man does not find the installed page"
  require "$scratch/dpkg-r.log" dpkg -r "$package"
  installed_package=0
  for path in "${packaged[@]}"; do
    [[ ! -e $path ]] || fail "$path left behind by dpkg -r"
  done
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    fail "dpkg still lists $package as installed"
  fi
fi

((failures == 0)) || { echo "$failures check(s) failed" >&2; exit 1; }
echo "install, programs, manual pages, package and lintian: all checks passed"
