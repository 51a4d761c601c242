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
# The keypad types the keys printed on it, and its Enter ends the line; Ctrl-J (LF) and Shift-Tab
# type nothing and end no line, nor does Ctrl-Z where it cannot stop the program.
enter_line KP1 KP2 KPEnter "2 [3132]"
enter_line a C-j BTab b Enter "2 [6162]"
# (Ctrl-Z drops keys not yet read, as it does for every job: the c is read first.)
tmux_type "c"
wait_for "> c"
enter_line C-z d Enter "2 [6364]"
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

# A line typed before the program set up the terminal went through line mode, which made its Enter
# LF: it still ends the line. The job holds until the line has been echoed in line mode.
tmux_shell
tmux_type "until [ -e $(printf '%q' "$TMUX_WORK/go") ]; do sleep 0.02; done; $(printf '%q' "$driver") lines"
tmux_keys Enter
tmux_type "ahead"
tmux_keys Enter
# The echo of the Enter puts the cursor at the start of the line below "ahead".
echoed() { tmux_screen | grep -qx "ahead" && [ "$(tmux_cursor | cut -d' ' -f1)" = 0 ]; }
wait_until "the line typed ahead echoed by the terminal" echoed
touch "$TMUX_WORK/go"
wait_for "5 [6168656164]"
tmux_type "end"
tmux_keys Enter
wait_for "shell>"
exit 0
