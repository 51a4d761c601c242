#!/usr/bin/env bash
# The layers' rule, checked on the sources and on the built libraries: a folder includes headers
# only of the folders it may use, however the include is written, and its objects call nothing
# defined, strongly or weakly, in another layer's library that it may not use. Usage: layering_check.sh SOURCE_DIR [FOLDER=LIBRARY ...]
# Prints each crossing and exits 1 on any.
set -euo pipefail
source_dir=$1
shift

# Each layer folder and the folders below it that it may use; the delay guard stands beside the
# console, so neither may use the other.
declare -A may_use=(
  [platform]=""
  [runtime]="platform"
  [common]="runtime platform"
  [delayguard]="runtime platform"
  [redirect]="common delayguard runtime platform"
  [schoolgen]="common delayguard runtime platform"
  [schooldb]="redirect common delayguard runtime platform"
)

crossings=0
cross() {
  echo "$*"
  crossings=$((crossings + 1))
}
allowed() {  # allowed FROM TO
  [ "$1" = "$2" ] && return 0
  local folder
  for folder in ${may_use[$1]}; do [ "$folder" = "$2" ] && return 0; done
  return 1
}

# Includes, quoted or in angle brackets, taken to the file they name: beside the including file
# first for a quoted one or one with ./ or ../, else from the tree's root. A layer's file may
# include its own folder, the folders it may use, and support/ (which uses no layer); any other
# folder of the tree (a higher layer, a test folder of no layer such as faults/, or tests/
# from the code) is a crossing.
included_folder() {  # included_folder FILE KIND TARGET: the tree's folder the include reaches
  local dir=${1%/*} target=$3 path
  if [[ $target == ./* || $target == ../* ]] || { [ "$2" = '"' ] && [ -e "$dir/$target" ]; }; then
    path=$(realpath -m --relative-to="$source_dir" "$dir/$target")
  else
    path=$target
  fi
  [[ $path == */* ]] && echo "${path%%/*}"
}
for from in "${!may_use[@]}"; do
  [ -d "$source_dir/$from" ] || continue
  while IFS=: read -r file _ kind target; do
    to=$(included_folder "$file" "$kind" "$target") || continue
    [ "$to" = support ] && continue
    if [ -n "${may_use[$to]+set}" ]; then
      allowed "$from" "$to" || cross "include up: ${file#"$source_dir"/} -> $target"
    elif [ -d "$source_dir/$to" ] && [ "$to" != .. ]; then
      cross "include out of the layers: ${file#"$source_dir"/} -> $target"
    elif [ "$to" = .. ]; then
      cross "include out of the tree: ${file#"$source_dir"/} -> $target"
    fi
  done < <(grep -rHnoE --include='*.h' --include='*.cpp' \
             '^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"]+"|<[^>]+>)' "$source_dir/$from" |
             sed -E 's/:[^:"<]*(["<])([^">]+)[">]$/:\1:\2/')
done

# Calls: a symbol that one layer's library leaves undefined and only layers it may not use
# define: strong definitions (T, D, B, R), weak ones and inline functions emitted out of line
# (W, V), unique globals (u) and indirect functions (i). The standard library's templates are
# emitted weakly wherever they are used, and belong to no layer.
declare -A library
for pair in "$@"; do
  [ -f "${pair#*=}" ] || { echo "no library ${pair#*=}"; exit 2; }
  library[${pair%%=*}]=${pair#*=}
done
declare -A defined_in
for folder in "${!library[@]}"; do
  while read -r symbol; do defined_in[$symbol]+=" $folder"; done < <(
    nm --defined-only "${library[$folder]}" |
      awk 'NF == 3 && $2 ~ /^[TDBRWVui]$/ && $3 !~ /^_Z(N|NK|T[IVST]|GV)?(St|Sa|Sb|Ss|Si|So|Sd|N9__gnu_cxx)/ { print $3 }' |
      sort -u)
done
for from in "${!library[@]}"; do
  while read -r symbol; do
    above=""
    for to in ${defined_in[$symbol]:-}; do
      allowed "$from" "$to" && continue 2
      above+=" $to"
    done
    for to in $above; do cross "call up: $from -> $to: $(c++filt "$symbol")"; done
  done < <(nm --undefined-only "${library[$from]}" | awk 'NF == 2 && $1 ~ /^[Uw]$/ { print $2 }' | sort -u)
done

((crossings == 0)) || { echo "$crossings crossings of the layers"; exit 1; }
