# schooldb's message boxes in a real terminal: red boxes on rows 3 to 5 that vanish without a
# trace, the entry at the terminal after a missing input file, and the run-time error notice
# (the screens and their colours in screens/schooldb_*).
source "$(dirname "$0")/lib.sh"
schooldb=${SCHOOLDB:?the analyser}
cd "$TMUX_WORK"
tmux_run "${on_fixed_date[@]}" "$schooldb" nincs.dat
wait_for 'File-Input: "nincs.dat"!!!'
# Bright white on red from column 3 to 75 on rows 3 to 5, the key prompt centred on the last.
expect_screen schooldb_box_no_input
tmux_keys Enter
wait_for "Nem tudom az input file-t megnyitni, konzolról olvasok..."
# The first box gone without a trace.
expect_screen schooldb_box_console_entry
tmux_keys Enter
wait_for "Tanulók száma:"
expect_screen schooldb_entry
tmux_type "1"
tmux_keys Enter
wait_for " Neve:"
tmux_type "Kovács Éva"
tmux_keys Enter
tmux_type "28501011234"
tmux_keys Enter
wait_for "Kovács Éva (28501011234)"
expect_screen schooldb_school
tmux_keys Enter Enter Enter Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code after a normal end"
expect_stty_kept

# A run-time error with a parameter: the notice over the entry screen, then the screen as it was
# and the error line.
printf '2\r\nKiss Anna\r\n28501011234\r\n' >short.dat
tmux_run "$schooldb" short.dat
wait_for 'File-Input: "short.dat"!!!'
tmux_keys Enter
wait_for "Futási hiba történt!"
expect_screen schooldb_box_run_time_error
tmux_keys Enter
wait_for "Runtime error 100 at "
tmux_screen | grep -qF "Futási" && fail "the notice left a trace"
[ "$(tmux_screen | sed -n 2p)" = "Tanulók száma: 1. tanuló neve és személyi száma  (Külön sorokban, utolsó után ür" ] ||
  fail "the entry screen was not restored"
[ "$(wait_for_exit)" = 100 ] || fail "exit code after the run-time error"
expect_stty_kept

# The same error with the standard output a file: the screens are still drawn at the terminal,
# and the error line that the standard error gets there, written once the terminal is put back,
# is still in sight after the run. The shell's line after the run tells that the pane has taken
# in everything the run wrote.
tmux_run bash -c '"$0" short.dat >out.txt; echo "ended with $?"' "$schooldb"
wait_for 'File-Input: "short.dat"!!!'
tmux_keys Enter
wait_for "Futási hiba történt!"
tmux_keys Enter
wait_for "ended with 100"
tmux_screen | grep -qx "Runtime error 100 at [0-9A-F]\{4\}:[0-9A-F]\{4\}\." ||
  fail "the error line on the standard error is not in sight after the run"
expect_stty_kept
exit 0
