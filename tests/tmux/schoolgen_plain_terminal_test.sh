#!/usr/bin/env bash
# A terminal that cannot move its cursor (TERM dumb, unset, or with no description) is run as no
# terminal: not one escape byte reaches it, lines are read as typed through its own line mode,
# the key waits end at once and the screen is the program's text in the terminal's letters.
set -uo pipefail  # no -e: the library probes with commands that may fail
source "$(dirname "$0")/lib.sh"

: "${SCHOOLGEN:?the path of the built schoolgen}"
work=$(mktemp -d "${TMPDIR:-/tmp}/schoolgen-plain.XXXXXX")
trap 'tmux_cleanup; rm -rf "$work"' EXIT
cd "$work"

terminals=("TERM=dumb" "-u TERM" "TERM=no-such-terminal")
for terminal in "${terminals[@]}"; do
  rm -f adat.dat "$work/bytes" "$work/go"
  # The program waits until every byte the pane gets is being recorded.
  # shellcheck disable=SC2086  # the env options are words of their own
  tmux_run bash -c 'until [ -e go ]; do sleep 0.02; done; exec env '"$terminal"' "$0"' "$SCHOOLGEN"
  tmux_cmd pipe-pane -t test -o "cat >>$(printf '%q' "$work/bytes")"
  touch go
  wait_for "Alapadat file neve (*.dat):"
  tmux_type "adat"
  tmux_keys Enter
  wait_for "Elemszám:"
  tmux_type "3"
  tmux_keys Enter
  [ "$(wait_for_exit)" = 0 ] || fail "$terminal: exit code"
  wait_for "    3            Magyar Ferenc▒18704053295"
  # The terminal has shown each answer as it was typed; the program does not show it again.
  wait_for "Alapadat file neve (*.dat):adat"
  tmux_screen | grep -qx "adat" && fail "$terminal: the name is shown twice"
  [ "$(head -n 1 adat.dat)" = $'3\r' ] || fail "$terminal: adat.dat is not for 3 students"
  [ "$(wc -l <adat.dat)" = 7 ] || fail "$terminal: adat.dat has $(wc -l <adat.dat) lines"
  tmux_cmd pipe-pane -t test
  if LC_ALL=C grep -q $'\e' "$work/bytes"; then
    fail "$terminal: escape bytes reached the terminal: $(LC_ALL=C grep -c $'\e' "$work/bytes") lines"
  fi
  expect_stty_kept
done
exit 0
