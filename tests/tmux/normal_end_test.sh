# After a normal end the terminal is back as the program found it: its mode, autowrap on,
# keypad mode off, the cursor shown; a line longer than the screen then wraps. Each program's
# whole run, to its last key.
source "$(dirname "$0")/lib.sh"
schooldb=${SCHOOLDB:?the analyser}
schoolgen=${SCHOOLGEN:?the generator}
cd "$TMUX_WORK"
export LC_ALL=C

printf '2\r\nNagy Anna\r\n28501011234\r\nKiss Bela\r\n17012319876\r\n' >school.dat

# The pane's own flags, as tmux keeps them from what the program sent.
pane_flags() {
  tmux_cmd display-message -p -t test '#{wrap_flag} #{keypad_flag} #{keypad_cursor_flag} #{cursor_flag}'
}

analyser_run() {
  tmux_run "$schooldb" school.dat
  wait_for 'File-Input: "school.dat"!!!'
  tmux_keys Enter
  wait_for "Kiss Bela (17012319876)"
  tmux_keys Enter Enter Enter
  wait_for "Legidősb fiú: Kiss Bela (17012319876)"
  tmux_keys Enter
}

generator_run() {
  tmux_run "$schoolgen"
  wait_for "Az első sorban az elemek száma."
  tmux_keys x
  wait_for "Alapadat file neve (*.dat):"
  tmux_type adat
  tmux_keys Enter
  wait_for "Elemszám:"
  tmux_type 2
  tmux_keys Enter
  wait_for "22604053722"
  tmux_keys x
}

for run in analyser_run generator_run; do
  rm -f adat.dat
  $run
  code=$(wait_for_exit)
  [ "$code" = 0 ] || fail "$run: exit code $code"
  expect_stty_kept
  [ "$(pane_flags)" = "1 0 0 1" ] ||
    fail "$run: autowrap, keypad, cursor keys, cursor shown: $(pane_flags)"
done

# What the flags stand for: in the same pane, a line of 100 letters after a normal end goes on
# in the next row.
tmux_shell
tmux_type "$schooldb school.dat; printf '%100s|\\n' '' | tr ' ' w"
tmux_keys Enter
wait_for 'File-Input: "school.dat"!!!'
tmux_keys Enter
wait_for "Kiss Bela (17012319876)"
tmux_keys Enter Enter Enter
wait_for "Legidősb fiú: Kiss Bela (17012319876)"
tmux_keys Enter
wait_for "wwwwwwwwwwwwwwwwwwww|"
tmux_screen | grep -qx "$(printf 'w%.0s' {1..80})" || fail "the long line did not wrap at the edge"
exit 0
