# A named pipe as the input file in a real terminal: whatever was written before the program
# waits on the pipe (for its writer, then for its bytes) is on the screen during the wait.
source "$(dirname "$0")/../tmux/lib.sh"
schooldb=${SCHOOLDB:?the analyser}
cd "$TMUX_WORK"
export LC_ALL=C

mkfifo in.pipe
tmux_run "$schooldb" in.pipe
wait_for 'File-Input: "in.pipe"!!!'
tmux_keys Enter
# The open waits for a writer: the box is taken away first.
deadline=$((SECONDS + TMUX_DEFAULT_WAIT))
while tmux_screen | grep -qF 'File-Input'; do
  [ $SECONDS -lt $deadline ] || fail "the box stays while the open of the pipe waits"
  sleep 0.02
done
exec 3>in.pipe
# The read waits for bytes: the title and the count prompt are shown first.
wait_for "Tanulók száma:"
printf '1\r\nSolo Anna\r\n28001010001\r\n' >&3
exec 3>&-
wait_for "Solo Anna (28001010001)"
# Each screen in turn, an Enter on each once it is shown.
for screen in "Lányok" "Fiúk" "Legidősb fiú: nincs"; do
  tmux_keys Enter
  wait_for "$screen"
done
tmux_keys Enter
code=$(wait_for_exit)
[ "$code" = 0 ] || fail "exit code $code"
expect_stty_kept
exit 0
