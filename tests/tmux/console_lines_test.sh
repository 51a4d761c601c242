# The line input's editing keys, echo and code-page conversion in a real terminal.
source "$(dirname "$0")/lib.sh"
driver=${CONSOLE_DRIVER:?the console test program}

enter_line() {  # keys... ; then what the program reports: the length and the bytes
  local expected=${*: -1}
  tmux_keys "${@:1:$#-1}"
  wait_for "$expected"
}

tmux_run "$driver" lines
wait_for ">"
tmux_type "abc"
wait_for "> abc"
enter_line Enter "3 [616263]"
enter_line x y z BSpace BSpace q Enter "2 [7871]"
enter_line j u n k Escape o k Enter "2 [6F6B]"
enter_line n o C-a y e x C-s s Enter "3 [796573]"
enter_line C-f Enter "3 [796573]"
enter_line C-d Enter "1 [79]"
enter_line a Up Left F1 Home b Enter "2 [6162]"
tmux_type "Kovács Éva"
enter_line Enter "10 [4B6F76A0637320907661]"
tmux_type "Győző €"
# ő is the analyser's 0x8B; the euro sign is not in its code page and is refused.
enter_line Enter "6 [47798B7A8B20]"
tmux_type "$(printf 'w%.0s' {1..130})"
enter_line Enter "126 [7777"
tmux_type "end"
enter_line Enter "3 [656E64]"
[ "$(wait_for_exit)" = 0 ] || fail "exit code"
expect_stty_kept
exit 0
