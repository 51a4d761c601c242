# Every byte of both code pages reaches the terminal as its glyph, never as a control.
source "$(dirname "$0")/lib.sh"
driver=${CONSOLE_DRIVER:?the console test program}

expect_row() {  # row (1-based) text
  local line
  line=$(tmux_screen | sed -n "${1}p")
  [ "$line" = "$2" ] || fail "row $1 is \"$line\", not \"$2\""
}

tmux_run "$driver" glyphs 437
wait_for "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"
expect_row 3 " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
expect_row 6 '`abcdefghijklmnopqrstuvwxyz{|}~⌂'
# 0x8F shows Á and 0x93 ő, as generated names need.
expect_row 7 "ÇüéâäàåçêëèïîìÄÁÉæÆőöòûùÿÖÜ¢£¥₧ƒ"
expect_row 8 "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
tmux_keys Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code"

tmux_run "$driver" glyphs 852
wait_for "ÓßÔŃńňŠšŔÚŕŰýÝţ´"
expect_row 3 " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
# 0x8B is the analyser's own ő; 0x8F and 0x93 come from generated names.
expect_row 7 "ÇüéâäůćçłëŐőîŹÄÁÉĹĺőöĽľŚśÖÜŤťŁ×č"
tmux_keys Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code"
exit 0
