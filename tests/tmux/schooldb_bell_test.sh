# A BEL byte in a name is drawn as its glyph and takes its cell, as every other control byte the
# console does not act on: the name keeps its whole field on the whole-school screen.
source "$(dirname "$0")/lib.sh"
schooldb=${SCHOOLDB:?the analyser}
cd "$TMUX_WORK"

printf '2\r\nKis\aBela\r\n28501011234\r\nNagy\tAnna\r\n17012319876\r\n' >bell.dat

tmux_run "$schooldb" bell.dat
wait_for 'File-Input: "bell.dat"!!!'
tmux_keys Enter
# The names, of 8 and 9 bytes, right-aligned in the 40 columns before " (".
wait_for "(17012319876)"
tmux_screen | grep -q "^$(printf '%32s' '')Kis•Bela (28501011234)" ||
  fail "the row of the name with BEL is not 40 columns before its number"
tmux_screen | grep -q "^$(printf '%31s' '')Nagy○Anna (17012319876)" ||
  fail "the row of the name with TAB is not 40 columns before its number"
tmux_keys Enter Enter Enter Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code"
exit 0
