# A box drawn in a window over the screen, and every cell put back after it (the screens and
# their colours in screens/console_box*).
source "$(dirname "$0")/lib.sh"
driver=${CONSOLE_DRIVER:?the console test program}

tmux_run "$driver" box
wait_for "in the box"
# Bright white on red inside the window, the text underneath around it.
expect_screen console_box
tmux_keys Enter
expect_screen console_box_after
tmux_keys Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code"
exit 0
