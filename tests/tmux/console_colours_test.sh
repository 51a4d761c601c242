# Attributes become the terminal's colours and blink; the start-up attribute is its default.
source "$(dirname "$0")/lib.sh"
driver=${CONSOLE_DRIVER:?the console test program}

tmux_run "$driver" colours
wait_for "white on red normal"
expect_screen console_colours
tmux_keys Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code"
expect_stty_kept
# The colours are given back with the terminal: the next text is in the default colours.
colour_runs | grep -qvE '^(1|2|1-2): ' && fail "colours left on after the end: $(colour_runs)"
exit 0
