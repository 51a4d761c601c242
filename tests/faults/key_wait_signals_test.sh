# Termination requests while the programs wait for a key in a real terminal: the end sequence
# runs (exit code 128 + the signal, no notice, no error line), every file keeps exactly what was
# written to it, and the terminal's mode is given back as it was found.
source "$(dirname "$0")/../tmux/lib.sh"
schooldb=${SCHOOLDB:?the analyser}
schoolgen=${SCHOOLGEN:?the generator}
cd "$TMUX_WORK"
export LC_ALL=C

printf '4\r\nNagy Anna\r\n28501011234\r\nKiss Bela\r\n17012319876\r\n' >school.dat
printf 'Szabo Eva\r\n29905050001\r\nToth Adam\r\n10002020002\r\n' >>school.dat
cp school.dat school.orig
# The whole report of an uninterrupted run, to compare the interrupted ones with.
setsid -w "$schooldb" school.dat whole.txt </dev/null >/dev/null || fail "reference run"

# The byte offset of the line in whole.txt that holds TEXT after BLANKS blanks.
line_offset() {
  local at
  at=$(grep -obaF -- "$1" whole.txt | head -1 | cut -d: -f1)
  [ -n "$at" ] || fail "no \"$1\" in the reference report"
  echo $((at - $2))
}

# The report holds exactly the reference's first BYTES bytes.
expect_report_prefix() {
  local bytes=$1 size
  size=$(stat -c %s report.txt)
  [ "$size" = "$bytes" ] || fail "the report holds $size bytes, not $bytes"
  cmp -s -n "$bytes" report.txt whole.txt || fail "the report differs from the reference"
}

# Polls until the program's main thread sleeps in a wait while the screen shows (or, with
# "-gone", no longer shows) TEXT: with a report file the result screens show nothing, so only
# the wait itself can be seen.
wait_for_key_wait() {
  local want=0 deadline=$((SECONDS + TMUX_DEFAULT_WAIT)) state shown
  [ "$1" = -gone ] && want=1 && shift
  for (( ; ; )); do
    state=$(cut -d' ' -f3 "/proc/$(tmux_pid)/stat" 2>/dev/null)
    tmux_screen | grep -qF -- "$1"
    shown=$?
    [ "$shown" = "$want" ] && [ "$state" = S ] && return 0
    [ $SECONDS -lt $deadline ] || fail "no key wait with \"$1\" (shown: $shown, state: $state)"
    sleep 0.02
  done
}

expect_clean_end() {
  local expected=$1 code
  code=$(wait_for_exit)
  [ "$code" = "$expected" ] || fail "exit code $code, not $expected"
  expect_stty_kept
  tmux_screen | grep -qF "Futási hiba" && fail "a notice after a termination request"
  tmux_screen | grep -qF "Runtime error" && fail "an error line after a termination request"
  cmp -s school.dat school.orig || fail "the database file changed"
}

# In a message box, before the report file is touched.
tmux_run "$schooldb" school.dat report.txt
wait_for 'File-Input: "school.dat"!!!'
tmux_keys Enter
wait_for 'File-Output: "report.txt"!!!'
kill -TERM "$(tmux_pid)"
expect_clean_end 143
[ -e report.txt ] && fail "the report file was made before its box was answered"

# At the whole-school screen: the entry's part of the report is complete.
tmux_run "$schooldb" school.dat report.txt
wait_for 'File-Input: "school.dat"!!!'
tmux_keys Enter
wait_for 'File-Output: "report.txt"!!!'
tmux_keys Enter
wait_for "Toth Adam (10002020002)"
kill -TERM "$(tmux_pid)"
expect_clean_end 143
expect_report_prefix "$(line_offset $'Eredm\x82ny\r' 36)"

# At the girls' screen: the result screens written so far reach the report at the end.
tmux_run "$schooldb" school.dat report.txt
wait_for 'File-Input: "school.dat"!!!'
tmux_keys Enter
wait_for 'File-Output: "report.txt"!!!'
tmux_keys Enter
wait_for "Toth Adam (10002020002)"
tmux_keys Enter
wait_for_key_wait -gone "Toth Adam (10002020002)"
kill -HUP "$(tmux_pid)"
expect_clean_end 129
expect_report_prefix "$(line_offset $'Fi\xA3k\r' 38)"

# The generator at its last key: the file is complete.
printf 'kesz\n25\n' | setsid -w "$schoolgen" >/dev/null || fail "reference generation"
mv kesz.dat reference.dat
tmux_run "$schoolgen"
wait_for "Tudnivalók a generált file-ról:"
tmux_keys Enter
wait_for "Alapadat file neve (*.dat):"
tmux_type "kesz"
tmux_keys Enter
wait_for "Elemszám:"
tmux_type "25"
tmux_keys Enter
wait_for_key_wait "   25"
kill -TERM "$(tmux_pid)"
[ "$(wait_for_exit)" = 143 ] || fail "exit code of the generator after SIGTERM"
expect_stty_kept
cmp -s kesz.dat reference.dat || fail "the generated file is not complete"

# The generator at its notice: no file is made.
tmux_run "$schoolgen"
wait_for "Tudnivalók a generált file-ról:"
kill -HUP "$(tmux_pid)"
[ "$(wait_for_exit)" = 129 ] || fail "exit code of the generator after SIGHUP"
expect_stty_kept
exit 0
