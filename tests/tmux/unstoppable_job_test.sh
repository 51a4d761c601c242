# A job that no stop can hold, started from a real interactive shell: in a group whose parent has
# gone (`( program & )`), or with SIGTTOU ignored and sent to the background. It leaves the
# shell's screen and mode alone and sleeps (almost no processor time while it waits) until a
# signal ends it or `fg` gives it the terminal, which it then puts back as it found it.
source "$(dirname "$0")/lib.sh"
schooldb=${SCHOOLDB:?the analyser}
schoolgen=${SCHOOLGEN:?the generator}
cd "$TMUX_WORK"
export LC_ALL=C

printf '1\r\nNagy Anna\r\n28501011234\r\n' >school.dat

# The program's process in the pane's session, once it has started.
job_pid() {
  local session
  session=$(tmux_cmd display-message -p -t test '#{pane_pid}')
  pgrep -s "$session" -f "^$1" | head -1
}
job_asleep() { [ "$(job_state "$1")" = S ]; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Asleep over half a second, with at most a tenth of it spent on the processor (ticks of 1/100 s).
expect_sleeping() {
  local before
  wait_until "the job waiting asleep" job_asleep "$1"
  before=$(ticks "$1")
  sleep 0.5
  job_asleep "$1" || fail "the job is not asleep while it waits"
  [ $(($(ticks "$1") - before)) -le 5 ] || fail "the job used the processor while it waited"
}
job_started() { [ -n "$(job_pid "$1")" ]; }
shell_mode_kept() {
  stty -g <"$tty" | cmp -s - "$TMUX_WORK/shell.mode" || fail "$1: the shell's mode changed"
}
# A fresh shell runs COMMAND, which starts $program in the background (WAITED, if given, on
# the screen first), as the LABEL job; it must wait asleep, the shell's screen and mode left
# alone. Its process is left in $job.
start_waiting_job() {
  local label=$1 command=$2 waited=${3:-}
  tmux_shell
  tty=$(tmux_tty)
  stty -g <"$tty" >"$TMUX_WORK/shell.mode"
  tmux_type "$command"
  tmux_keys Enter
  [ -z "$waited" ] || wait_for "$waited"
  wait_until "the $label started" job_started "$path"
  job=$(job_pid "$path")
  expect_sleeping "$job"
  tmux_screen | grep -qF "$shown" && fail "the $label drew over the shell"
  shell_mode_kept "the $label"
}

for program in schoolgen schooldb; do
  if [ "$program" = schooldb ]; then path=$schooldb args=school.dat shown=File-Input; else
    path=$schoolgen args="" shown=Tudnival
  fi

  # Orphaned: the subshell leaves at once; `kill` ends the job, which never drew.
  start_waiting_job "orphaned $program" "( $(printf '%q' "$path") $args & ); echo started" started
  kill "$job"
  wait_until "the orphaned $program ended" job_ended "$job"
  tmux_screen | grep -qF "started" || fail "the orphaned $program cleared the shell's screen"
  shell_mode_kept "the orphaned $program, ended"

  # SIGTTOU ignored, in the background: it waits; `fg` gives it the terminal.
  start_waiting_job "$program with SIGTTOU ignored" \
    "bash -c 'trap \"\" TTOU; exec \"\$@\"' run $(printf '%q' "$path") $args &"
  tmux_type "fg"
  tmux_keys Enter
  wait_for "$shown"
  tmux_keys C-c
  wait_until "the $program ended by Ctrl-C" job_ended "$job"
  wait_for "shell>"
  shell_mode_kept "the $program with SIGTTOU ignored, in the foreground and ended by Ctrl-C"
done
exit 0
