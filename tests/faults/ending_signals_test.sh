# Every other signal that ends a process, sent while the analyser waits for a key in a real
# terminal: the process dies of that signal, and the terminal is back as it was found first
# (mode, autowrap on, keypad mode off, cursor shown). A signal that the parent left ignored
# stays ignored.
source "$(dirname "$0")/../tmux/lib.sh"
schooldb=${SCHOOLDB:?the analyser}
cd "$TMUX_WORK"
export LC_ALL=C

printf '2\r\nNagy Anna\r\n28501011234\r\nKiss Bela\r\n17012319876\r\n' >school.dat

# The pane's own flags, as tmux keeps them from what the program sent.
pane_flags() { tmux_cmd display-message -p -t test '#{wrap_flag} #{keypad_flag} #{cursor_flag}'; }

# Polls until the program sleeps in its key wait with the first box shown.
wait_for_first_box() {
  local deadline=$((SECONDS + TMUX_DEFAULT_WAIT))
  wait_for 'File-Input: "school.dat"!!!'
  until [ "$(cut -d' ' -f3 "/proc/$(tmux_pid)/stat" 2>/dev/null)" = S ]; do
    [ $SECONDS -lt $deadline ] || fail "no key wait at the first box"
    sleep 0.02
  done
}

# No core files: the signals that dump one would only fill the disk.
signals="QUIT ILL TRAP SYS XCPU USR1 USR2 ALRM VTALRM PROF IO STKFLT PWR RTMIN RTMIN+5 RTMAX"
for name in $signals; do
  number=$(kill -l "$name") || fail "no signal $name here"
  tmux_run prlimit --core=0 "$schooldb" school.dat
  wait_for_first_box
  [ "$(pane_flags)" = "0 1 1" ] || fail "SIG$name: the program did not set up the pane: $(pane_flags)"
  kill -s "$name" "$(tmux_pid)"
  code=$(wait_for_exit)
  [ "$code" = $((128 + number)) ] || fail "SIG$name: exit code $code, not $((128 + number))"
  expect_stty_kept
  [ "$(pane_flags)" = "1 0 1" ] || fail "SIG$name: autowrap, keypad, cursor: $(pane_flags)"
done

# A signal that the parent ignores (SIGHUP under nohup) neither ends the run nor is noticed: the
# boxes go on and the run ends normally.
for name in HUP TERM INT USR1; do
  tmux_run bash -c 'trap "" "$0"; exec "$@"' "$name" "$schooldb" school.dat
  wait_for_first_box
  kill -s "$name" "$(tmux_pid)"
  tmux_keys Enter
  wait_for "Kiss Bela (17012319876)"
  tmux_keys Enter Enter Enter
  wait_for "Legidősb fiú: Kiss Bela (17012319876)"
  tmux_keys Enter
  [ "$(wait_for_exit)" = 0 ] || fail "the ignored SIG$name ended the run"
  expect_stty_kept
done
exit 0
