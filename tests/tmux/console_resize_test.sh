# A terminal smaller than the screen shows what fits; growing again redraws it all, also what
# was written while it did not fit.
source "$(dirname "$0")/lib.sh"
driver=${CONSOLE_DRIVER:?the console test program}

ws=$(printf 'w%.0s' {1..70})
tmux_run "$driver" lines
wait_for ">"
tmux_type "$ws"
wait_for "> $ws"
tmux_cmd resize-window -t test -x 40 -y 10
wait_for "> ${ws:0:38}"
tmux_type "xyz"
tmux_cmd resize-window -t test -x 80 -y 25
wait_for "> ${ws}xyz"
tmux_keys Enter
wait_for "73 ["
tmux_type "end"
tmux_keys Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code"
expect_stty_kept
exit 0
