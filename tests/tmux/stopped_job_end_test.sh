# A job stopped by Ctrl-Z and then ended from the shell (`kill %1` sends the signal and SIGCONT)
# ends as that signal at once, though the terminal now belongs to the shell: the stop already gave
# the terminal back, so the end of the run leaves it alone instead of waiting to own it again. Each
# program, at a key wait: a termination or a hang-up, which the shell sends on with SIGCONT and
# the run's own end takes, and any other ending signal, sent on with SIGCONT by hand, which the
# terminal's put back meets in the signal's handler.
source "$(dirname "$0")/lib.sh"
schooldb=${SCHOOLDB:?the analyser}
schoolgen=${SCHOOLGEN:?the generator}
cd "$TMUX_WORK"
export LC_ALL=C

printf '1\r\nNagy Anna\r\n28501011234\r\n' >school.dat

# program, the text its key wait shows, signal, exit code, and whether the job is sent on in the
# background first (`bg`), where it stops again as soon as it would set the terminal up
cases=(
  "schooldb File-Input TERM 143 stopped"
  "schooldb File-Input HUP 129 stopped"
  "schoolgen Tudnival TERM 143 stopped"
  "schoolgen Tudnival HUP 129 stopped"
  "schooldb File-Input TERM 143 background"
  "schoolgen Tudnival HUP 129 background"
  "schooldb File-Input USR1 138 stopped"
  "schoolgen Tudnival USR1 138 stopped"
  "schooldb File-Input USR1 138 background"
)
# How the shell tells the job's end: the run ends on a termination or a hang-up with the exit code
# 128 + the signal; any other ending signal ends the process itself.
shell_tells() { if [ "$1" = USR1 ]; then echo "User defined signal 1"; else echo "Exit $2"; fi; }
continued() { case $1 in TERM | HUP) ;; *) echo "; kill -CONT %1" ;; esac; }
job_stopped() { [ "$(job_state "$1")" = T ]; }
for case in "${cases[@]}"; do
  read -r program shown signal code how <<<"$case"
  if [ "$program" = schooldb ]; then command="$(printf '%q' "$schooldb") school.dat"; else
    command=$(printf '%q' "$schoolgen")
  fi
  tmux_shell
  tty=$(tmux_tty)
  stty -g <"$tty" >"$TMUX_WORK/shell.mode"
  tmux_type "$command"
  tmux_keys Enter
  wait_for "$shown"
  job=$(tmux_shell_job)
  tmux_keys C-z
  wait_for "Stopped"
  if [ "$how" = background ]; then
    tmux_type "bg"
    tmux_keys Enter
    # The shell shows the job going on only after it has sent it SIGCONT.
    if [ "$program" = schooldb ]; then wait_for "schooldb school.dat &"; else wait_for "schoolgen &"; fi
    wait_until "the $program sent on in the background stopped again" job_stopped "$job"
  fi
  tmux_type "kill -$signal %1$(continued "$signal")"
  tmux_keys Enter
  wait_until "the $how $program ended on SIG$signal" job_ended "$job"
  # How the job ended: a zombie that the shell has not yet taken in (a loaded machine) tells it
  # itself, in the form wait gives; a job the shell took in, from the shell.
  status=$(awk '{print $52}' "/proc/$job/stat" 2>/dev/null)
  if [ -n "$status" ]; then
    ended=$(((status & 0x7f) ? 128 + (status & 0x7f) : status >> 8))
    [ "$ended" = "$code" ] || fail "$program $how, then SIG$signal: ended with $ended"
  else
    tmux_type "jobs"
    tmux_keys Enter
    wait_for "$(shell_tells "$signal" "$code")"
  fi
  stty -g <"$tty" | cmp -s - "$TMUX_WORK/shell.mode" ||
    fail "$program $how, then SIG$signal: the shell's mode changed"
done
exit 0
