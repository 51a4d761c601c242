# Every end of the run gives the terminal back as it was found, and leaves the last screen in
# sight.
source "$(dirname "$0")/lib.sh"
driver=${CONSOLE_DRIVER:?the console test program}

# A normal end: the cursor stands on a fresh line below the program's text.
tmux_run "$driver" lines
wait_for ">"
tmux_keys e n d Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code of a normal end"
expect_stty_kept
wait_for "3 [656E64]"
[ "$(tmux_cursor)" = "0 2" ] || fail "cursor at $(tmux_cursor) after the end"

# The break key in the middle of a line: "^C", a line end, exit code 255.
tmux_run "$driver" lines
wait_for ">"
tmux_keys h a l f
wait_for "> half"
tmux_keys C-c
[ "$(wait_for_exit)" = 255 ] || fail "exit code after Ctrl-C"
expect_stty_kept
wait_for "> half^C"

# A termination request while the program waits for a key.
tmux_run "$driver" keys
wait_for "keys:"
kill -TERM "$(tmux_pid)"
[ "$(wait_for_exit)" = 143 ] || fail "exit code after SIGTERM"
expect_stty_kept

# A hang-up, the same end of the run.
tmux_run "$driver" keys
wait_for "keys:"
kill -HUP "$(tmux_pid)"
[ "$(wait_for_exit)" = 129 ] || fail "exit code after SIGHUP"
expect_stty_kept

# A run-time error: its line goes through the screen when the standard output is the terminal.
tmux_run "$driver" error
[ "$(wait_for_exit)" = 201 ] || fail "exit code of a run-time error"
expect_stty_kept
wait_for "Runtime error 201 at "

# A crash puts the terminal back before the process dies of its signal.
tmux_run "$driver" abort
wait_for "about to abort"
tmux_keys Enter
[ "$(wait_for_exit)" = 134 ] || fail "exit code after abort"
expect_stty_kept
exit 0
