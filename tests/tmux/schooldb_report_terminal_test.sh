# schooldb's report named as the terminal itself, as /dev/tty or as the pane's own /dev/pts/N:
# it is the console device, as CON is, so its text goes through the screen's cells and the
# screens are cleared as with CON; the final screen, colours included, is the one of a run with
# CON.
source "$(dirname "$0")/lib.sh"
schooldb=${SCHOOLDB:?the analyser}
cd "$TMUX_WORK"
cp "${FIXTURES:?the fixtures}/school5.dat" in.dat

# Runs the analyser over in.dat with the report named $1 (as the shell in the pane expands it),
# answers every box and key wait, and leaves the last screen in $2. The ages are of a fixed date.
run_with_report() {
  local report=$1 screen=$2
  tmux_run "${on_fixed_date[@]}" bash -c "exec $(printf '%q' "$schooldb") in.dat $report"
  wait_for 'File-Input: "in.dat"!!!'
  tmux_keys Enter
  wait_for 'File-Output: '
  tmux_keys Enter
  local text
  for text in "Iskola" "Lányok" "Fiúk" "Kora:125"; do
    wait_for "$text"
    tmux_keys Enter
  done
  [ "$(wait_for_exit)" = 0 ] || fail "exit code with the report $report"
  expect_stty_kept
  tmux_screen -e >"$screen"
}

run_with_report CON con.screen
# shellcheck disable=SC2016 # expanded by the shell in the pane: its own terminal's name
for report in /dev/tty '"$(tty)"'; do
  run_with_report "$report" named.screen
  diff con.screen named.screen >&2 || fail "the screen with the report $report is not CON's"
done
exit 0
