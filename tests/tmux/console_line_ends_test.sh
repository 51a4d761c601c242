# Every line end, wherever its CR falls in the eight-byte words that the console scans at once:
# lines of 0 to 15 letters, each with its CR LF written in one piece, end where they should, and
# the next starts at the left edge. A CR taken for a glyph would show one and push the next line
# to the right.
source "$(dirname "$0")/lib.sh"
driver=${CONSOLE_DRIVER:?the console test program}
export LC_ALL=C

tmux_run "$driver" line-ends
wait_for "end"
letters=abcdefghijklmnop
for length in $(seq 1 15); do
  line=$(printf "${letters:length:1}%.0s" $(seq "$length"))
  tmux_screen | grep -qx -- "$line" || fail "no row of just $length letters"
done
tmux_screen | grep -qx "end" || fail "the last line does not start at the left edge"
tmux_keys Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code"
expect_stty_kept
exit 0
