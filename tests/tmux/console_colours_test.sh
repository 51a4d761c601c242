# Attributes become the terminal's colours and blink; the start-up attribute is its default.
source "$(dirname "$0")/lib.sh"
driver=${CONSOLE_DRIVER:?the console test program}

tmux_run "$driver" colours
wait_for "white on red normal"
screen=$(tmux_screen -e)
esc=$'\e'
for expected in "${esc}[30m${esc}[47mblack on grey " "${esc}[5m${esc}[31mblinking red" \
  "${esc}[97m${esc}[41mwhite on red" "${esc}[49m normal"; do
  case "$screen" in
  *"$expected"*) ;;
  *) fail "no $(printf %q "$expected") in the coloured screen: $(printf %q "$screen")" ;;
  esac
done
tmux_keys Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code"
expect_stty_kept
# The colours are given back with the terminal: the next text is in the default colours.
case "$(tmux_screen -e | tail -n +3)" in
*"${esc}["[0-9]*) fail "colours left on after the end" ;;
esac
exit 0
