# Stopped from outside and continued with `fg` in an interactive shell, the console goes on in
# raw mode (typed keys reach it at once and are not echoed) and redraws its whole screen over the
# shell's lines. A stop request (SIGTSTP) first gives the shell the terminal as it was found.
source "$(dirname "$0")/lib.sh"
driver=${CONSOLE_DRIVER:?the console test program}

# The pane's own flags, as tmux keeps them from what the program sent.
pane_flags() { tmux_cmd display-message -p -t test '#{wrap_flag} #{keypad_flag}'; }

# Polls until the terminal's local modes hold every one of WORDS (as `stty -a` names them).
wait_for_mode() {
  local deadline=$((SECONDS + TMUX_DEFAULT_WAIT)) mode word missing
  for (( ; ; )); do
    mode=" $(stty -a <"$tty" | tr '\n' ' ') "
    missing=
    for word in "$@"; do
      [[ $mode == *" $word "* ]] || missing+=" $word"
    done
    [ -z "$missing" ] && return 0
    [ $SECONDS -lt $deadline ] || fail "the terminal's mode lacks$missing"
    sleep 0.02
  done
}

wait_for_job() {
  local deadline=$((SECONDS + TMUX_DEFAULT_WAIT))
  until job=$(tmux_shell_job) && [ -n "$job" ]; do
    [ $SECONDS -lt $deadline ] || fail "the program did not start"
    sleep 0.02
  done
}

tmux_shell
tty=$(tmux_tty)
stty -g <"$tty" >"$TMUX_WORK/shell.mode"
tmux_type "$(printf '%q' "$driver") keys"
tmux_keys Enter
wait_for "keys:"
wait_for_job
tmux_type a
wait_for "97"
wait_for_mode -icanon -echo
tmux_screen >"$TMUX_WORK/expected"

# Each way of stopping (a signal, or Ctrl-Z at the keyboard), the pane's flags while the shell has
# the terminal (the shell cannot know about autowrap and keypad, a stop request puts them back),
# and a key to type after `fg`.
stops=("STOP 0 1 b" "TSTP 1 0 d" "C-z 1 0 e")
for case in "${stops[@]}"; do
  read -r signal wrap keypad key <<<"$case"
  if [ "$signal" = C-z ]; then
    tmux_keys C-z
  else
    kill -s "$signal" "$job"
  fi
  wait_for "Stopped"
  wait_for_mode icanon echo
  [ "$(pane_flags)" = "$wrap $keypad" ] || fail "SIG$signal: stopped with flags $(pane_flags)"
  tmux_type fg
  tmux_keys Enter
  wait_for_screen "$TMUX_WORK/expected"
  wait_for_mode -icanon -echo
  [ "$(pane_flags)" = "0 1" ] || fail "SIG$signal: went on with flags $(pane_flags)"
  # A key reaches the program at once, unechoed: the screen shows its code alone.
  tmux_type "$key"
  sed -i "2s/\$/ $(printf %d "'$key")/" "$TMUX_WORK/expected"
  wait_for_screen "$TMUX_WORK/expected"
done

tmux_type q
wait_for "shell>"
tmux_type 'echo "exit $?"'
tmux_keys Enter
wait_for "exit 0"
stty -g <"$tty" | cmp -s - "$TMUX_WORK/shell.mode" || fail "the shell's mode changed"

# With no shell to continue it (its process group orphaned), a stop request cannot stop the
# program: it goes on, in raw mode again.
tmux_run "$driver" keys
wait_for "keys:"
kill -TSTP "$(tmux_pid)"
tmux_type x
wait_for "120"
[ "$(pane_flags)" = "0 1" ] || fail "went on after an orphaned stop with flags $(pane_flags)"
tmux_type q
[ "$(wait_for_exit)" = 0 ] || fail "exit code after an orphaned stop"
expect_stty_kept
exit 0
