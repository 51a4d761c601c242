#!/usr/bin/env bash
# The generator in a real terminal: the notice in black on light grey, refusals in blinking
# red with the prompt back in black, the first running number in dark grey, and the end after
# the last key (the screens and their colours in screens/schoolgen_*).
set -uo pipefail  # no -e: the library probes with commands that may fail
source "$(dirname "$0")/lib.sh"

: "${SCHOOLGEN:?the path of the built schoolgen}"
work=$(mktemp -d "${TMPDIR:-/tmp}/schoolgen-tmux.XXXXXX")
trap 'tmux_cleanup; rm -rf "$work"' EXIT
cd "$work"
printf 'keep' >taken.dat

tmux_run "$SCHOOLGEN"
wait_for "Az első sorban az elemek száma."
expect_screen schoolgen_notice

tmux_keys x
wait_for "Alapadat file neve (*.dat):"
expect_screen schoolgen_name_prompt

tmux_type taken
tmux_keys Enter
wait_for "Ilyen file már van."
expect_screen schoolgen_name_refused
[ "$(cat taken.dat)" = keep ] || fail "the existing file was changed"

tmux_type adat
tmux_keys Enter
wait_for "Elemszám:"
tmux_type 2
tmux_keys Enter
wait_for "22604053722"
# The first running number in the start-up colours made intense, over the grey background; then
# the start-up colours for the name and the number alike.
expect_screen schoolgen_students

[ ! -f "$TMUX_WORK/exit" ] || fail "the program ended before the last key"
tmux_keys x
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit code $status"
expect_stty_kept
[ "$(wc -l <adat.dat)" = 5 ] || fail "adat.dat does not hold 5 lines"
echo PASS
