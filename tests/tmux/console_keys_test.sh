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
# The keypad, which the program puts in application mode, gives the keys printed on it; Shift-Tab
# is an extended key.
tmux_keys c KPEnter KP0 KP1 KP2 KP3 KP4 KP5 KP6 KP7 KP8 KP9
wait_for "13 48 49 50 51 52 53 54 55 56 57"
tmux_keys 'KP*' KP+ KP- KP/ KP. BTab
wait_for "57 42 43 45 47 46 0 15"
tmux_keys q
[ "$(wait_for_exit)" = 0 ] || fail "exit code"
expect_stty_kept

# A key string of the terminal's description (the Linux console's Shift-Tab, Esc Tab) is its key.
tmux_run env TERM=linux "$driver" keys
wait_for "keys:"
tmux_cmd send-keys -t test -H 1b 09
tmux_keys BTab
wait_for "0 15 0 15"
tmux_keys q
[ "$(wait_for_exit)" = 0 ] || fail "exit code under TERM=linux"
expect_stty_kept
exit 0
