# schooldb's report named as the terminal itself, as /dev/tty or as the pane's own /dev/pts/N:
# it is the console device, as CON is, so its text goes through the screen's cells and the
# screens are cleared as with CON; the final screen, colours included, is the one of a run with
# CON. A report named as another terminal is no console device: its text reaches that terminal,
# each byte as its glyph, and none of it the console's screen.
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

# The other terminal, in a session of its own, tall enough for the whole report. The report's
# ages are of the fixture's year.
tmux_other_terminal 40
other=$OTHER_TTY
# shellcheck disable=SC2016 # $LIB is the dynamic loader's
tmux_run env 'LD_PRELOAD=/usr/$LIB/faketime/libfaketime.so.1' 'FAKETIME=@2001-06-01 12:00:00' \
  "$schooldb" in.dat "$other"
wait_for 'File-Input: "in.dat"!!!'
tmux_keys Enter
wait_for 'File-Output: '
tmux_keys Enter
# The screens after the school's own show nothing: their text is the report's. Their key waits
# take the keys typed ahead.
wait_for "Iskola"
tmux_keys Enter Enter Enter Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code with the report on $other"
expect_stty_kept
# Each line as the terminal shows it (wrapped lines joined), to the last that holds anything.
shown_lines() { awk '{ sub(/ +$/, ""); line[NR] = $0; if ($0 != "") last = NR }
  END { for (i = 1; i <= last; i++) print line[i] }'; }
# The report's letters: code page 852, and the generator's own bytes for ő and Á in the names.
tr '\223\217' '\213\265' <"$FIXTURES/school5.report" | iconv -f CP852 -t UTF-8 | tr -d '\r' |
  shown_lines >report.shown
deadline=$((SECONDS + TMUX_DEFAULT_WAIT))
until tmux_cmd capture-pane -p -J -t other | shown_lines | cmp -s - report.shown; do
  if [ $SECONDS -ge $deadline ]; then
    tmux_cmd capture-pane -p -J -t other | shown_lines | diff report.shown - >&2
    fail "the other terminal $other does not show the report"
  fi
  sleep 0.02
done
! tmux_screen | grep -q "Legidősb" || fail "the report on $other is on the console's screen too"
exit 0
