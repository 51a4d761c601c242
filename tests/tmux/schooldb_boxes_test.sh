# schooldb's message boxes in a real terminal: red boxes on rows 3 to 5 that vanish without a
# trace, the entry at the terminal after a missing input file, and the run-time error notice.
source "$(dirname "$0")/lib.sh"
schooldb=${SCHOOLDB:?the analyser}
cd "$TMUX_WORK"
esc=$'\e'

# The 80 cells of pane row $1 as "r" (red background) and "." (any other), counted in
# characters: the row's letters are UTF-8.
red_cells() {
  local LC_ALL=C.UTF-8 line text params param bg=. cells=""
  line=$(tmux_screen -e -N | sed -n "${1}p")
  while [ -n "$line" ]; do
    if [[ $line == "$esc["* ]]; then
      params=${line#"$esc["}
      params=${params%%m*}
      line=${line#"$esc[${params}m"}
      IFS=';' read -ra params <<<"${params:-0}"
      for param in "${params[@]}"; do
        case $param in
        41) bg=r ;;
        0 | 4[0-9] | 10[0-7]) bg=. ;;
        esac
      done
    elif [[ $line == "$esc"* ]]; then
      line=${line:1}
    else
      text=${line%%"$esc"*}
      line=${line:${#text}}
      cells+=$(printf "%${#text}s" '' | tr ' ' "$bg")
    fi
  done
  printf '%-80s' "$cells" | tr ' ' .
}

# Rows 3 to 5 drawn in bright white on red from column 3 to 75, and not a cell more or less.
expect_box_rows() {
  local row span deadline=$((SECONDS + TMUX_DEFAULT_WAIT))
  span=$(printf '..%73s.....' '' | tr ' ' r)
  for row in 3 4 5; do
    case "$(tmux_screen -e | sed -n "${row}p")" in
    *"${esc}[97m${esc}[41m"*) ;;
    *) fail "row $row is not a red box: $(tmux_screen -e | sed -n "${row}p" | cat -v)" ;;
    esac
    until [ "$(red_cells "$row")" = "$span" ]; do
      [ $SECONDS -lt $deadline ] || fail "row $row is red at: $(red_cells "$row")"
      sleep 0.02
    done
  done
}

tmux_run "$schooldb" nincs.dat
wait_for 'File-Input: "nincs.dat"!!!'
expect_box_rows
[ "$(tmux_screen | sed -n 3p | cut -c1-2)" = "  " ] || fail "the box starts before column 3"
[ "$(tmux_screen | sed -n 5p)" = "$(printf '%27sÜssön le egy billentyűt!' '')" ] ||
  fail "the key prompt is not centred on the box's last row"
tmux_keys Enter
wait_for "Nem tudom az input file-t megnyitni, konzolról olvasok..."
tmux_screen | grep -qF "File-Input" && fail "the first box left a trace"
expect_box_rows
tmux_keys Enter
wait_for "Tanulók száma:"
[ "$(tmux_screen | sed -n 1p)" = "$(printf '%31sIskolai adatbázis' '')" ] || fail "title row"
tmux_screen | grep -qF "Nem tudom" && fail "the second box left a trace"
tmux_type "1"
tmux_keys Enter
wait_for " Neve:"
tmux_type "Kovács Éva"
tmux_keys Enter
tmux_type "28501011234"
tmux_keys Enter
wait_for "Kovács Éva (28501011234)"
[ "$(tmux_screen | sed -n 1p)" = "$(printf '%37sIskola' '')" ] || fail "school screen title"
tmux_keys Enter Enter Enter Enter
[ "$(wait_for_exit)" = 0 ] || fail "exit code after a normal end"
expect_stty_kept

# A run-time error with a parameter: the notice over the entry screen, then the screen as it was
# and the error line.
printf '2\r\nKiss Anna\r\n28501011234\r\n' >short.dat
tmux_run "$schooldb" short.dat
wait_for 'File-Input: "short.dat"!!!'
tmux_keys Enter
wait_for "Futási hiba történt!"
expect_box_rows
tmux_keys Enter
wait_for "Runtime error 100 at "
tmux_screen | grep -qF "Futási" && fail "the notice left a trace"
[ "$(tmux_screen | sed -n 2p)" = "Tanulók száma: 1. tanuló neve és személyi száma  (Külön sorokban, utolsó után ür" ] ||
  fail "the entry screen was not restored"
[ "$(wait_for_exit)" = 100 ] || fail "exit code after the run-time error"
expect_stty_kept
exit 0
