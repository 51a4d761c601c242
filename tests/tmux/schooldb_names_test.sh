# Names never act on a terminal: a terminal reached as the standard output of a run with no
# console, or as the report file, gets their control bytes as glyphs; a file or a pipe gets the
# program's bytes unchanged.
source "$(dirname "$0")/lib.sh"
schooldb=${SCHOOLDB:?the analyser}
cd "$TMUX_WORK"
export LC_ALL=C
# The unprivileged run below reads the database here.
chmod 755 "$TMUX_WORK"

title=$'Evil \e]0;pwned\a'
clear=$'Red \e[2J\e[31m'
printf '2\r\n%s\r\n28501011234\r\n%s\r\n17012319876\r\n' "$title" "$clear" >evil.dat
chmod 644 evil.dat

pane_title() { tmux_cmd display-message -p -t test '#{pane_title}'; }

# The glyphs of both names on the screen, the pane's title untouched, and no colour left behind
# for the shell's line after the run.
expect_names_shown() {
  wait_for "Evil ←]0;pwned•"
  wait_for "Red ←[2J←[31m"
  [ "$(pane_title)" = "$1" ] || fail "the pane's title became \"$(pane_title)\""
  tmux_screen -e | grep -q "^after the run" || fail "the line after the run is not in plain colours"
}

# The batch form, its standard output the terminal: the line before it stays in sight.
tmux_run bash -c 'echo "before the run"; setsid -w "$0" evil.dat r.txt </dev/null
  code=$?; echo "after the run"; exit $code' "$schooldb"
[ "$(wait_for_exit)" = 0 ] || fail "exit code of the batch run"
expect_names_shown "$(hostname)"
wait_for "before the run"

# The same run into a pipe and into a file: the names' own bytes, the same both ways.
setsid -w "$schooldb" evil.dat r.txt </dev/null | cat >piped.out
setsid -w "$schooldb" evil.dat r.txt </dev/null >filed.out
cmp -s piped.out filed.out || fail "the pipe and the file got different bytes"
grep -qaF -- "$title" filed.out || fail "the file lacks the first name's bytes"
grep -qaF -- "$clear" filed.out || fail "the file lacks the second name's bytes"

# The terminal named as the report, by an unprivileged user, who cannot take the device away: it
# is the console device, so the names stand in the console's cells.
tmux_run bash -c 'setpriv --reuid=65534 --regid=65534 --clear-groups -- "$0" evil.dat /dev/tty
  code=$?; echo "after the run"; exit $code' "$schooldb"
wait_for 'File-Input: "evil.dat"!!!'
tmux_keys Enter
wait_for 'File-Output: "/dev/tty"!!!'
tmux_keys Enter
wait_for "(17012319876)"
tmux_keys Enter Enter Enter Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code of the run into /dev/tty"
expect_names_shown "$(hostname)"
exit 0
