# Every line end, wherever its CR falls in the eight-byte words that the console scans at once:
# lines of 0 to 15 letters, each with its CR LF written in one piece, end where they should, and
# the next starts at the left edge. A CR taken for a glyph would show one and push the next line
# to the right.
source "$(dirname "$0")/lib.sh"
driver=${CONSOLE_DRIVER:?the console test program}
export LC_ALL=C

tmux_run "$driver" line-ends
wait_for "end"
# Rows of 1 to 15 letters, then "end" at the left edge (screens/console_line_ends.txt).
expect_screen console_line_ends
tmux_keys Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code"
expect_stty_kept
exit 0
