#!/usr/bin/env bash
# The layers' rule, checked on the sources and on the built libraries: a folder includes headers
# only of the folders it may use, and its objects call nothing defined in another layer's library
# that it may not use. Usage: layering_check.sh SOURCE_DIR [FOLDER=LIBRARY ...]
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

# Includes: every quoted include that names a layer folder.
for from in "${!may_use[@]}"; do
  [ -d "$source_dir/$from" ] || continue
  while IFS=: read -r file _ target; do
    to=${target%%/*}
    [ -n "${may_use[$to]+set}" ] || continue
    allowed "$from" "$to" || cross "include up: ${file#"$source_dir"/} -> $target"
  done < <(grep -rHnoE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' \
             "$source_dir/$from" | sed -E 's/:[^:"]*"([^"]+)"$/:\1/')
done

# Calls: a symbol that one layer's library leaves undefined and another layer's defines.
declare -A library
for pair in "$@"; do library[${pair%%=*}]=${pair#*=}; done
declare -A defined_in
for folder in "${!library[@]}"; do
  while read -r symbol; do defined_in[$symbol]+=" $folder"; done < <(
    nm --defined-only "${library[$folder]}" | awk 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3 }' | sort -u)
done
for from in "${!library[@]}"; do
  while read -r symbol; do
    for to in ${defined_in[$symbol]:-}; do
      [ "$to" = "$from" ] && continue 2
      allowed "$from" "$to" || cross "call up: $from -> $to: $(c++filt "$symbol")"
    done
  done < <(nm --undefined-only "${library[$from]}" | awk 'NF == 2 && $1 == "U" { print $2 }' | sort -u)
done

((crossings == 0)) || { echo "$crossings crossings of the layers"; exit 1; }
