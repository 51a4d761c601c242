#!/usr/bin/env bash
# The generator in a real terminal: the notice in black on light grey, refusals in blinking
# red with the prompt back in black, the first running number in dark grey, and the end after
# the last key.
set -uo pipefail  # no -e: the library probes with commands that may fail
source "$(dirname "$0")/lib.sh"

: "${SCHOOLGEN:?the path of the built schoolgen}"
work=$(mktemp -d "${TMPDIR:-/tmp}/schoolgen-tmux.XXXXXX")
trap 'tmux_cleanup; rm -rf "$work"' EXIT
cd "$work"
printf 'keep' >taken.dat

# The colours in effect where TEXT starts on the screen (its Nth appearance, default the
# first), as "foreground background blink" in SGR numbers, read from the colour sequences of
# the captured pane. A colour left at the terminal's default shows as 39 or 49.
colours_at() {
  tmux_screen -e | awk -v text="$1" -v wanted="${2:-1}" '
    function apply(params,   n, p, i, code) {
      n = split(params, p, ";")
      if (n == 0) { n = 1; p[1] = 0 }
      for (i = 1; i <= n; i++) {
        code = p[i] + 0
        if (code == 0) { fg = 39; bg = 49; blink = 0 }
        else if (code == 5) blink = 1
        else if (code == 25) blink = 0
        else if ((code >= 30 && code <= 39) || (code >= 90 && code <= 97)) fg = code
        else if ((code >= 40 && code <= 49) || (code >= 100 && code <= 107)) bg = code
      }
    }
    BEGIN { fg = 39; bg = 49; blink = 0; seen = 0 }
    {
      line = $0
      while (length(line) > 0) {
        start = match(line, /\033\[[0-9;]*m/)
        plain = start ? substr(line, 1, start - 1) : line
        at = index(plain, text)
        if (at && ++seen == wanted) { print fg, bg, blink; exit }
        if (!start) break
        apply(substr(line, start + 2, RLENGTH - 3))
        line = substr(line, start + RLENGTH)
      }
    }'
}

expect_colours() {
  local text=$1 expected=$2 occurrence=${3:-1} got
  got=$(colours_at "$text" "$occurrence")
  [ "$got" = "$expected" ] || fail "\"$text\" ($occurrence) is in \"$got\", not \"$expected\""
}

black_on_grey="30 47 0"
blinking_red_on_grey="31 47 1"

tmux_run "$SCHOOLGEN"
wait_for "Az első sorban az elemek száma."
expect_colours "Iskolai adatbázis generálás" "$black_on_grey"
expect_colours "Tudnivalók a generált file-ról:" "$black_on_grey"
expect_colours "  Azaz 1 elem adatai 2 sorban." "$black_on_grey"

tmux_keys x
wait_for "Alapadat file neve (*.dat):"
expect_colours "Iskolai adatbázis-file generálása -- Alap-paraméterek" "$black_on_grey"

tmux_type taken
tmux_keys Enter
wait_for "Ilyen file már van."
expect_colours "A file nem nyitható meg:" "$blinking_red_on_grey"
expect_colours "  Ilyen file már van." "$blinking_red_on_grey"
expect_colours "Alapadat file neve (*.dat):" "$black_on_grey" 2
[ "$(cat taken.dat)" = keep ] || fail "the existing file was changed"

tmux_type adat
tmux_keys Enter
wait_for "Elemszám:"
tmux_type 2
tmux_keys Enter
wait_for "22604053722"
# The first running number: the start-up colours made intense, over the grey background.
expect_colours "    1" "90 47 0"
# Then the start-up colours, whatever they are, for the name and the number alike.
name_colours=$(colours_at "Nagy Ferencné")
[ "$name_colours" != "90 47 0" ] || fail "the name is still in the number's colours"
expect_colours "22604053722" "$name_colours"

[ ! -f "$TMUX_WORK/exit" ] || fail "the program ended before the last key"
tmux_keys x
status=$(wait_for_exit)
[ "$status" = 0 ] || fail "exit code $status"
expect_stty_kept
[ "$(wc -l <adat.dat)" = 5 ] || fail "adat.dat does not hold 5 lines"
echo PASS
