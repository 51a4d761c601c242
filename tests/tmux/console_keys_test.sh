# Keys of the real terminal: extended keys as 0 and their scan code, a lone Esc, typed letters.
source "$(dirname "$0")/lib.sh"
driver=${CONSOLE_DRIVER:?the console test program}

tmux_run "$driver" keys
wait_for "keys:"
tmux_keys Up Down Left Right Home End PageUp PageDown IC DC
wait_for "0 72 0 80 0 75 0 77 0 71 0 79 0 73 0 81 0 82 0 83"
tmux_keys c F1 F5 F10 F11 F12
wait_for "keys:"
wait_for "0 59 0 63 0 68 0 133 0 134"
tmux_keys Escape
wait_for "0 134 27"
tmux_keys a Enter BSpace Tab
wait_for "27 97 13 127 9"
tmux_type "é"
wait_for "9 130"
tmux_keys q
[ "$(wait_for_exit)" = 0 ] || fail "exit code"
expect_stty_kept
exit 0
