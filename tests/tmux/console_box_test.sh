# A box drawn in a window over the screen, and every cell put back after it.
source "$(dirname "$0")/lib.sh"
driver=${CONSOLE_DRIVER:?the console test program}

tmux_run "$driver" box
wait_for "in the box"
row() { tmux_screen | sed -n "${1}p"; }
[ "$(row 3)" = "unin the box" ] || fail "box row 3: \"$(row 3)\""
[ "$(row 4)" = "un" ] || fail "box row 4: \"$(row 4)\""
[ "$(row 6)" = "underneath underneath underneath" ] || fail "row 6 under the box"
case "$(tmux_screen -e | sed -n 3p)" in
*$'\e[97m\e[41m'*) ;;
*) fail "the box is not bright white on red" ;;
esac
printf 'underneath underneath underneath\n%.0s' {1..6} >"$TMUX_WORK/before"
printf '\n%.0s' {7..25} >>"$TMUX_WORK/before"
tmux_keys Enter
wait_for_screen "$TMUX_WORK/before"
case "$(tmux_screen -e | sed -n 3p)" in
*$'\e[41m'*) fail "red left on the screen after the box" ;;
esac
tmux_keys Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code"
exit 0
