# A job stopped by Ctrl-Z and then ended from the shell (`kill %1` sends the signal and SIGCONT)
# ends as that signal at once, though the terminal now belongs to the shell: the stop already gave
# the terminal back, so the way out leaves it alone instead of waiting to own it again. Each
# program, at a key wait, for the signals that the shell sends on with SIGCONT.
source "$(dirname "$0")/lib.sh"
schooldb=${SCHOOLDB:?the analyser}
schoolgen=${SCHOOLGEN:?the generator}
cd "$TMUX_WORK"
export LC_ALL=C

printf '1\r\nNagy Anna\r\n28501011234\r\n' >school.dat

# program, the text its key wait shows, signal, exit code
cases=(
  "schooldb File-Input TERM 143"
  "schooldb File-Input HUP 129"
  "schoolgen Tudnival TERM 143"
  "schoolgen Tudnival HUP 129"
)
for case in "${cases[@]}"; do
  read -r program shown signal code <<<"$case"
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
  tmux_type "kill -$signal %1"
  tmux_keys Enter
  wait_until "the stopped $program ended on SIG$signal" eval '! kill -0 "$job" 2>/dev/null'
  # The shell tells how its job ended.
  tmux_type "jobs"
  tmux_keys Enter
  wait_for "Exit $code"
  stty -g <"$tty" | cmp -s - "$TMUX_WORK/shell.mode" ||
    fail "$program stopped, then SIG$signal: the shell's mode changed"
done
exit 0
