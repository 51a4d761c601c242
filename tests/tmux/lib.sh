# Runs a program in a real terminal: a tmux server of its own, detached, sized 80 x 25.
# Source this file, then:
#   tmux_run CMD ARGS...     start CMD in a fresh pane (ending any earlier one); records its
#                            exit code and `stty -g` before and after it
#   tmux_shell               start an interactive shell (job control) in a fresh pane instead;
#                            tmux_tty and tmux_shell_job name its terminal and its job
#   tmux_other_terminal ROWS a second terminal beside the pane, named $OTHER_TTY
#   tmux_keys KEYS...        tmux send-keys (key names such as Enter, Escape, C-c, Up, F1)
#   tmux_type TEXT           send TEXT literally (UTF-8 as it stands)
#   tmux_screen [-e]         the pane's 25 lines (-e: with colours as escape sequences)
#   wait_for TEXT [SECONDS]  poll the pane until TEXT appears (the pane drops trailing blanks)
#   wait_for_screen FILE [SECONDS]   poll until the pane shows exactly FILE's lines
#   expect_screen NAME [SECONDS]     poll until the pane is the committed screen NAME: its text
#                            screens/NAME.txt and, where there is one, its colours
#                            screens/NAME.colours (SCHOOL_RECORD_SCREENS=1 writes them instead)
#   colour_runs              the pane's colours: a line "ROW: FROM-TO FG BG [blink], ..." for
#                            each row with a cell not in the terminal's default colours
#   wait_for_exit [SECONDS]  poll until the program has ended; prints its exit code
#   wait_until WHAT CMD...   poll until CMD succeeds (WHAT names the state for the failure)
#   tmux_pid                 the program's process id
#   job_state PID            the process's state letter (R, S, T, Z), empty once it is gone
#   job_ended PID            true once it has ended: gone, or a zombie not yet taken in
#   expect_stty_kept         the terminal's mode after the program is the one before it
#   fail MESSAGE             report, show the pane and end the test
#   "${on_fixed_date[@]}" CMD...     CMD with its clock started at 2026-06-01 12:00 (faketime
#                            preloaded into CMD alone), for screens that show an age
# Needs no controlling terminal: it works under `setsid -w bash test.sh` and in CI. However the
# test ends (a failure, a termination), nothing that ran in its panes is left running.

TMUX_WORK=$(mktemp -d "${TMPDIR:-/tmp}/school-tmux.XXXXXX")
TMUX_SOCKET="school-$$-$RANDOM"
TMUX_DEFAULT_WAIT=${TMUX_DEFAULT_WAIT:-10}

cat >"$TMUX_WORK/tmux.conf" <<'CONF'
set -g status off
set -g default-terminal "screen"
set -g history-limit 0
CONF

# $LIB is the dynamic loader's: it picks the library's folder. No FAKETIME_SHARED: the clock is
# the program's alone, with no shared state to meet another run's.
on_fixed_date=(env 'LD_PRELOAD=/usr/$LIB/faketime/libfaketime.so.1' 'FAKETIME=@2026-06-01 12:00:00')

tmux_cmd() { tmux -L "$TMUX_SOCKET" -f "$TMUX_WORK/tmux.conf" "$@"; }

# Each pane's process is the leader of a session that holds everything run in it: the program,
# the shell and its jobs. Every pane's so far.
TMUX_PANE_SESSIONS=()

# Notes the session of the pane TARGET. Only a process id: an empty entry would stand for the
# test's own session.
note_pane_session() {
  local leader
  leader=$(tmux_cmd display-message -p -t "$1" '#{pane_pid}')
  [[ $leader =~ ^[1-9][0-9]*$ ]] && TMUX_PANE_SESSIONS+=("$leader")
}

# Ends what is still running in the panes' sessions: a job that is stopped, or that spins on in
# a failing run, outlives its pane and the tmux server. A termination (with SIGCONT, for a
# stopped job) first, then SIGKILL for what is left after a short grace.
end_pane_sessions() {
  [ ${#TMUX_PANE_SESSIONS[@]} -gt 0 ] || return 0
  local sessions left tries
  sessions=$(IFS=,; echo "${TMUX_PANE_SESSIONS[*]}")
  # What still runs: a process that has ended (a zombie until it is reaped) is left out.
  running() { ps -o pid=,stat= -s "$sessions" | awk '$2 !~ /^Z/ { print $1 }'; }
  left=$(running)
  [ -n "$left" ] || return 0
  # shellcheck disable=SC2086 # one process id a word
  kill -TERM $left 2>/dev/null
  # shellcheck disable=SC2086
  kill -CONT $left 2>/dev/null
  for ((tries = 50; tries > 0; --tries)); do
    left=$(running)
    [ -n "$left" ] || return 0
    sleep 0.02
  done
  # shellcheck disable=SC2086
  kill -KILL $left 2>/dev/null
}

tmux_cleanup() {
  tmux_cmd kill-server >/dev/null 2>&1
  end_pane_sessions
  rm -rf "$TMUX_WORK"
}
trap tmux_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- pane:" >&2
  tmux_screen >&2 2>/dev/null
  echo "---" >&2
  exit 1
}

tmux_run() {
  local command
  printf -v command '%q ' "$@"
  cat >"$TMUX_WORK/run.sh" <<RUN
cd $(printf '%q' "$PWD")
stty -g >"$TMUX_WORK/stty.before"
bash -c 'echo \$\$ >"$TMUX_WORK/pid"; exec "\$@"' run $command
echo \$? >"$TMUX_WORK/exit.tmp"
stty -g >"$TMUX_WORK/stty.after"
mv "$TMUX_WORK/exit.tmp" "$TMUX_WORK/exit"
exec sleep 100000
RUN
  tmux_start "bash $TMUX_WORK/run.sh"
  local deadline=$((SECONDS + TMUX_DEFAULT_WAIT))
  until [ -s "$TMUX_WORK/pid" ]; do
    [ $SECONDS -lt $deadline ] || fail "the program did not start"
    sleep 0.02
  done
}

# A fresh pane running the shell command COMMAND.
tmux_start() {
  tmux_stop
  # A tmux server can die while it starts on a loaded machine ("server exited unexpectedly"):
  # that is the harness, not the program under test, so it is tried again.
  local try
  for try in 1 2 3; do
    tmux_cmd new-session -d -x 80 -y 25 -s test "$1" 2>"$TMUX_WORK/tmux.err" && break
    [ "$try" = 3 ] && fail "tmux did not start: $(cat "$TMUX_WORK/tmux.err")"
    tmux_cmd kill-server >/dev/null 2>&1
    sleep 0.2
  done
  note_pane_session test || fail "no pane's process"
}

# A second terminal, 80 x ROWS, that runs nothing and only shows what is written to it: its
# pane (session "other") lives until the test ends, and its name is left in $OTHER_TTY.
tmux_other_terminal() {
  tmux_cmd new-session -d -x 80 -y "$1" -s other 'exec sleep 100000' || fail "no other terminal"
  note_pane_session other || fail "no other terminal's process"
  OTHER_TTY=$(tmux_cmd display-message -p -t other '#{pane_tty}')
}

# An interactive shell with job control and no line editing (so the terminal stays in the mode
# the shell keeps), its prompt "shell>".
tmux_shell() {
  tmux_start "env PS1='shell> ' bash --norc --noprofile --noediting -i"
  wait_for "shell>"
}
# The shell's pseudo terminal and its foreground job's process id (the shell's own when none).
tmux_tty() { tmux_cmd display-message -p -t test '#{pane_tty}'; }
tmux_shell_job() {
  local shell
  shell=$(tmux_cmd display-message -p -t test '#{pane_pid}')
  pgrep -P "$shell" | head -1
}

tmux_keys() { tmux_cmd send-keys -t test "$@"; }
tmux_type() { tmux_cmd send-keys -t test -l "$1"; }
tmux_screen() { tmux_cmd capture-pane -p -t test "$@"; }
tmux_pid() { cat "$TMUX_WORK/pid"; }
# The pane's cursor as "column row", 0-based.
tmux_cursor() { tmux_cmd display-message -p -t test '#{cursor_x} #{cursor_y}'; }

wait_for() {
  local text=$1 deadline=$((SECONDS + ${2:-$TMUX_DEFAULT_WAIT}))
  until tmux_screen | grep -qF -- "$text"; do
    [ $SECONDS -lt $deadline ] || fail "no \"$text\" on the screen"
    sleep 0.02
  done
}

wait_for_screen() {
  local expected=$1 deadline=$((SECONDS + ${2:-$TMUX_DEFAULT_WAIT}))
  until tmux_screen | diff -q - "$expected" >/dev/null; do
    if [ $SECONDS -ge $deadline ]; then
      tmux_screen | diff - "$expected" >&2
      fail "the screen is not $expected"
    fi
    sleep 0.02
  done
}

# The one reader of the terminal's colour codes: the pane captured with its colours (SGR
# sequences) as runs of cells of one foreground, background and blink, counted in characters
# (the rows are UTF-8); runs in the default colours (39 49) are left out, and so are rows
# without any other. Rows in a row with the same runs share a line ("1-25: 1-80 30 47").
colour_runs() {
  local LC_ALL=C.UTF-8 esc=$'\e' line text params param row=0 col runs state from last
  local fg=39 bg=49 blink="" same="" first=0
  # Writes the rows from `first` to the one before `row` that had the runs `same`.
  flush() {
    [ -z "$same" ] && return
    if [ "$first" = $((row - 1)) ]; then echo "$first: $same"; else echo "$first-$((row - 1)): $same"; fi
  }
  while IFS= read -r line; do
    row=$((row + 1)) col=1 runs="" from=1 last="$fg $bg$blink"
    while [ -n "$line" ]; do
      if [[ $line == "$esc["* ]]; then
        params=${line#"$esc["}
        params=${params%%m*}
        line=${line#"$esc[${params}m"}
        IFS=';' read -ra params <<<"${params:-0}"
        for param in "${params[@]}"; do
          case $param in
          0) fg=39 bg=49 blink="" ;;
          5) blink=" blink" ;;
          25) blink="" ;;
          3[0-9] | 9[0-7]) fg=$param ;;
          4[0-9] | 10[0-7]) bg=$param ;;
          esac
        done
      elif [[ $line == "$esc"* ]]; then
        line=${line:1}
      else
        text=${line%%"$esc"*}
        line=${line:${#text}}
        state="$fg $bg$blink"
        if [ "$state" != "$last" ]; then
          [ "$last" = "39 49" ] || [ "$col" = "$from" ] || runs+=", $from-$((col - 1)) $last"
          from=$col last=$state
        fi
        col=$((col + ${#text}))
      fi
    done
    [ "$last" = "39 49" ] || [ "$col" = "$from" ] || runs+=", $from-$((col - 1)) $last"
    runs=${runs#, }
    if [ "$runs" != "$same" ]; then
      flush
      same=$runs first=$row
    fi
  done < <(tmux_screen -e -N)
  row=$((row + 1))
  flush
}

SCREENS=${SCREENS:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/screens}

expect_screen() {
  local name=$1 deadline=$((SECONDS + ${2:-$TMUX_DEFAULT_WAIT}))
  local text="$SCREENS/$name.txt" colours="$SCREENS/$name.colours"
  if [ "${SCHOOL_RECORD_SCREENS:-}" = 1 ]; then
    mkdir -p "$SCREENS"
    tmux_screen >"$text"
    [ -f "$colours" ] && colour_runs >"$colours"
    return 0
  fi
  [ -f "$text" ] || fail "no screen $text"
  until tmux_screen | cmp -s - "$text" && { [ ! -f "$colours" ] || colour_runs | cmp -s - "$colours"; }; do
    if [ $SECONDS -ge $deadline ]; then
      tmux_screen | diff "$text" - >&2
      [ ! -f "$colours" ] || colour_runs | diff "$colours" - >&2
      fail "the screen is not $name"
    fi
    sleep 0.02
  done
}

wait_until() {
  local what=$1 deadline=$((SECONDS + TMUX_DEFAULT_WAIT))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "never $what"
    sleep 0.02
  done
}

job_state() { awk '{print $3}' "/proc/$1/stat" 2>/dev/null; }
job_ended() { local state; state=$(job_state "$1"); [ -z "$state" ] || [ "$state" = Z ]; }

wait_for_exit() {
  local deadline=$((SECONDS + ${1:-$TMUX_DEFAULT_WAIT}))
  until [ -f "$TMUX_WORK/exit" ]; do
    [ $SECONDS -lt $deadline ] || fail "the program did not end"
    sleep 0.02
  done
  cat "$TMUX_WORK/exit"
}

expect_stty_kept() {
  cmp -s "$TMUX_WORK/stty.before" "$TMUX_WORK/stty.after" ||
    fail "terminal mode changed: $(cat "$TMUX_WORK/stty.before") -> $(cat "$TMUX_WORK/stty.after")"
}

# Ends the pane and its program.
tmux_stop() {
  tmux_cmd kill-session -t test >/dev/null 2>&1
  rm -f "$TMUX_WORK/exit" "$TMUX_WORK/pid" "$TMUX_WORK/stty.before" "$TMUX_WORK/stty.after"
}
