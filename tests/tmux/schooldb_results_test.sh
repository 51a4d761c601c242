# schooldb's result screens in a real terminal with no parameter: they go to the standard output,
# which is the terminal here, and must be drawn like every other screen (cleared first, letters
# in their glyphs); redirected by the shell, they go into the file as code-page bytes.
source "$(dirname "$0")/lib.sh"
schooldb=${SCHOOLDB:?the analyser}
cd "$TMUX_WORK"

enter_school() {
  wait_for "Tanulók száma:"
  tmux_type "2"
  tmux_keys Enter
  wait_for " Neve:"
  tmux_type "Kiss Anna"
  tmux_keys Enter
  wait_for "Személyi száma:"
  tmux_type "29503121234"
  tmux_keys Enter
  wait_for " 2. tanuló"
  tmux_type "Szabó Péter"
  tmux_keys Enter
  tmux_type "10811050042"
  tmux_keys Enter
  wait_for "Szabó Péter (10811050042)"
}

# On a fixed date, so that the ages on the screens stay put (screens/schooldb_results_*).
tmux_run "${on_fixed_date[@]}" "$schooldb"
enter_school
tmux_keys Enter
wait_for "Lányok"
expect_screen schooldb_results_girls
tmux_keys Enter
wait_for "Fiúk"
expect_screen schooldb_results_boys
tmux_keys Enter
wait_for "Legidősb fiú"
expect_screen schooldb_results_oldest
tmux_keys Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code after a normal end"
expect_stty_kept

# The standard output redirected, as the README gives it: the entry and the school stay on the
# terminal, the results land in the file in code page 852.
grep -qF '`schooldb >results.txt`' "${FIXTURES:?the fixtures}/../../README.md" ||
  fail "the README no longer gives schooldb >results.txt"
tmux_run bash -c "exec $(printf '%q' "$schooldb") >results.txt"
enter_school
tmux_keys Enter Enter Enter Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code with the standard output redirected"
grep -q $'^Legid\x8bsb l\xa0ny: Kiss Anna (29503121234) \r$' results.txt ||
  fail "no oldest girl's line in code page 852 in the redirected output"
grep -q $'^Legid\x8bsb fi\xa3: Szab\xa2 P\x82ter (10811050042) \r$' results.txt ||
  fail "no oldest boy's line in code page 852 in the redirected output"
exit 0
