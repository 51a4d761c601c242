#!/usr/bin/env bash
# Installs the build into a scratch prefix, runs the installed programs with no terminal from
# generation to report, configures the sources with the README's build commands, checks that the
# manual pages render without a warning, reads the programs' hardening from their ELF headers,
# imports and code, builds the Debian package and checks it with lintian, and builds the programs
# and the package twice more (Release, programs only) to find the same bytes both times.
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

# -- Hardening, as a distribution builds its programs ------------------------------------------
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$2/CMakeCache.txt"; }
build_type=$(cache_value CMAKE_BUILD_TYPE "$build")
sanitized=$(cache_value SCHOOL_SANITIZE "$build")
compiler=$(cache_value CMAKE_CXX_COMPILER "$build")

# The ELF facts of program FILE (NAME in messages) that hardening leaves. FACTS names what else
# to check: fortified (optimised, no sanitizer: the C library's checked calls), code (symbols
# there to find main's first instruction), paths (no folder of the sources or of a build in its
# bytes).
check_hardening() {
  # Each tool's output is taken whole first: grep -q ending a pipe early fails it (pipefail).
  local file=$1 name=$2 facts=" $3 " header dynamic segments imports main
  header=$(readelf -hW "$file") dynamic=$(readelf -dW "$file") segments=$(readelf -lW "$file")
  imports=$(readelf --dyn-syms -W "$file")
  grep -q 'Type: *DYN' <<<"$header" && grep -q 'FLAGS_1).*PIE' <<<"$dynamic" ||
    fail "$name is not a position-independent executable"
  grep -q GNU_RELRO <<<"$segments" || fail "$name has no read-only relocations (GNU_RELRO)"
  grep -Eq 'BIND_NOW|FLAGS_1\).* NOW' <<<"$dynamic" || fail "$name binds its symbols lazily"
  grep -Eq 'GNU_STACK +(0x[0-9a-f]+ +){5}RW ' <<<"$segments" || fail "$name has an executable stack"
  grep -q ' __stack_chk_fail@' <<<"$imports" || fail "$name has no stack protector"
  if [[ $facts == *" fortified "* ]]; then
    awk '/ __[a-z0-9_]+_chk@/ && !/ __stack_chk_fail@/ { found = 1 } END { exit !found }' \
      <<<"$imports" ||
      fail "$name imports no fortified C library call"
  fi
  if [[ $facts == *" code "* && $(cache_value SCHOOL_HAS_CF_PROTECTION "$build") == 1 ]]; then
    main=$(objdump -d --no-show-raw-insn --disassemble=main "$file")
    [[ $(grep -A1 '<main>:' <<<"$main") == *endbr64* ]] ||
      fail "$name's main does not start with endbr64: no control-flow protection"
  fi
  [[ -z $(readelf -SW "$file" | grep -F ' .comment ') ]] || fail "$name has a .comment section"
  if [[ $facts == *" paths "* ]]; then
    local folder
    for folder in "$source_dir" "$build" "$scratch"; do
      grep -qaF "$folder" "$file" && fail "$name holds the path $folder"
    done
  fi
}
# Debug builds do not optimise; the sanitizers replace the checked calls with their own, and
# their reports name each source by its full path.
facts=code
case $build_type in Debug | None) ;; *) [[ $sanitized == ON ]] || facts+=" fortified" ;; esac
[[ $sanitized == ON ]] || facts+=" paths"
for program in schoolgen schooldb; do
  [[ -f $prefix/bin/$program ]] && check_hardening "$prefix/bin/$program" "bin/$program" "$facts"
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

# The packaged programs, stripped as Debian ships them.
unpacked=$scratch/unpacked
require "$scratch/dpkg-deb.log" dpkg-deb -x "$deb" "$unpacked"
for program in schoolgen schooldb; do
  [[ -f $unpacked/usr/bin/$program ]] &&
    check_hardening "$unpacked/usr/bin/$program" "the package's $program" "${facts/code/}"
done

# Lintian's verdict on package DEB: no error, no warning, none of the notes that hardening or a
# stripped program answers; only the overrides the package ships (with their reasons) apply.
# STRICT=0 keeps to the errors: a sanitizer's or a debug build's programs are not hardened alike.
check_lintian() {
  local deb=$1 strict=$2 status=0 output tag
  output=$(lintian -I "$deb" 2>&1) || status=$?
  output=$(grep -v '^running with root privileges' <<<"$output")
  # Exit 2 means tags at the failing level, which the E: lines tell; 1 means it could not check.
  [[ $status == 0 || $status == 2 ]] ||
    { fail "lintian could not check the package (exit $status): $output"; return; }
  [[ -z $(grep '^E: ' <<<"$output") ]] || fail "lintian reports errors on ${deb##*/}:"$'\n'"$output"
  ((strict)) || return 0
  [[ -z $(grep '^W: ' <<<"$output") ]] || fail "lintian warns of ${deb##*/}:"$'\n'"$output"
  local tags=(hardening-no-bindnow hardening-no-pie hardening-no-relro binary-has-unneeded-section)
  # The C library checks snprintf in C++ only through a g++ extension (__va_arg_pack), and
  # lintian takes the checked memcpy and memset that clang++ leaves for no evidence: under
  # clang++ the fortified calls are read from the imports (check_hardening) alone.
  [[ $("$compiler" --version) == *clang* ]] || tags+=(hardening-no-fortify-functions)
  for tag in "${tags[@]}"; do
    grep -q ": $tag" <<<"$output" && fail "lintian notes $tag on ${deb##*/}"
  done
}
lintian_present=0
if command -v lintian >/dev/null; then
  lintian_present=1
  strict=0
  [[ $facts == *fortified*paths* ]] && strict=1
  check_lintian "$deb" "$strict"
else
  echo "lintian check skipped: lintian is not installed"
fi

# -- The same commit built again: the same programs and the same package ----------------------
# Release and the programs alone, with this build's compiler: once from the sources, once seconds
# later from a folder of links to them with a packager's flags that change nothing (Debian's
# hardening flags, which are the build's own already), each in a folder of its own; each package
# made without SOURCE_DATE_EPOCH, so with the last commit's time (in a git checkout).
twin=$scratch/twin
mkdir -p "$twin"
for entry in "$source_dir"/* "$source_dir"/.git; do
  case ${entry##*/} in build*) ;; *) [[ -e $entry ]] && ln -s "$entry" "$twin/" ;; esac
done
packager_cppflags="-Wdate-time -D_FORTIFY_SOURCE=2"
packager_cxxflags="-fstack-protector-strong -Wformat -Werror=format-security"
# The build's own order turned round, to be told apart from them.
packager_ldflags="-Wl,-z,now -Wl,-z,relro"
commit_time=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null)
# Outside a git checkout the packager gives the time, and so does the test.
package_time=(-u SOURCE_DATE_EPOCH)
[[ -n $commit_time ]] || package_time=(SOURCE_DATE_EPOCH=0)
# Builds sources SOURCE into folder FOLDER and makes its package; the environment's flags after.
build_again() {
  local sources=$1 folder=$2
  shift 2
  env -u CXXFLAGS -u CPPFLAGS -u LDFLAGS -u SOURCE_DATE_EPOCH "$@" "$cmake" -S "$sources" \
    -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSCHOOL_TESTS=OFF \
    -DCMAKE_CXX_COMPILER="$compiler" >"$folder.log" 2>&1 &&
    "$cmake" --build "$folder" -j 4 >>"$folder.log" 2>&1 &&
    (cd "$folder" && env "${package_time[@]}" "$cpack" -G DEB) >>"$folder.log" 2>&1 ||
    { fail "the build in $folder"; cat "$folder.log" >&2; return 1; }
}
if build_again "$source_dir" "$scratch/first" &&
  build_again "$twin" "$scratch/second" CPPFLAGS="$packager_cppflags" \
    CXXFLAGS="$packager_cxxflags" LDFLAGS="$packager_ldflags"; then
  # The packager's flags come after the build's own, so that they win.
  commands=$(cd "$scratch/second" && ninja -t commands schoolgen)
  command=$(grep -- ' -c .*/schoolgen/main\.cpp$' <<<"$commands")
  [[ $command == *fortify.h*"$packager_cppflags $packager_cxxflags"* ]] ||
    fail "the packager's CPPFLAGS and CXXFLAGS do not follow the build's own: $command"
  command=$(grep -- ' -o schoolgen ' <<<"$commands")
  [[ $command == *"-Wl,-z,relro -Wl,-z,now $packager_ldflags"* ]] ||
    fail "the packager's LDFLAGS do not follow the build's own: $command"
  for program in schoolgen schooldb; do
    check_hardening "$scratch/first/$program" "the Release $program" "code fortified paths"
    cmp -s "$scratch/first/$program" "$scratch/second/$program" ||
      fail "$program differs between two builds of the same commit in two folders"
  done
  first_deb=$(find "$scratch/first" -maxdepth 1 -name "${package}_*.deb")
  second_deb=$(find "$scratch/second" -maxdepth 1 -name "${package}_*.deb")
  if ! cmp -s "$first_deb" "$second_deb"; then
    # Which members differ, to say where the package's bytes come from.
    mkdir -p "$scratch/members/first" "$scratch/members/second"
    (cd "$scratch/members/first" && ar x "$first_deb")
    (cd "$scratch/members/second" && ar x "$second_deb")
    fail "two builds of the same commit make different packages:" \
      "$(diff -rq "$scratch/members/first" "$scratch/members/second")"
  fi
  if [[ -n $commit_time ]]; then
    stamp=$(TZ=UTC date -d "@$commit_time" '+%Y-%m-%d %H:%M')
    listing=$(TZ=UTC dpkg-deb -c "$first_deb")
    grep -q " $stamp \./usr/bin/schoolgen$" <<<"$listing" ||
      fail "the package's times are not the last commit's ($stamp)"
  else
    echo "package times not compared with the commit's: the sources are no git checkout"
  fi
  ((lintian_present)) && check_lintian "$first_deb" 1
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
