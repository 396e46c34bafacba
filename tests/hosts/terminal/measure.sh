#!/bin/sh
# Measures a batch on the terminal host against the same batch on the script
# host (not a test: it prints). The batch: 42 points of A's grid, 4 000 000
# iterations each, with the graphics screen drawn in symbols into a tmux
# pane of 132 x 43 all the while. The script host's time is its run with the
# batch less its run without; the terminal's, from the key I to the bell
# that the end of the batch rings.
#   measure.sh ZORVANE [COLUMNS ROWS [PICTURES]]
zorvane=$(realpath "$1")
columns=${2:-132}
rows=${3:-43}
pictures=${4:-symbols}
test_name=terminal.measure
. "$(dirname "$(realpath "$0")")/lib.sh"
setup='text help.txt
key x
key t
key Ctrl+End
type 4000000
key Enter
key Esc
key a
key Enter
text before.txt'
ms() { date +%s%N | cut -c1-13; }

printf '%s\n' "$setup" >without.script
printf '%s\nkey i\ntext after.txt\n' "$setup" >with.script
t0=$(ms); ./zorvane --script without.script NOMOUSE >/dev/null 2>&1; t1=$(ms)
./zorvane --script with.script NOMOUSE >/dev/null 2>&1; t2=$(ms)
rm -f Zorvane!.ini
script_ms=$(((t2 - t1) - (t1 - t0)))

start "$columns" "$rows" ZORVANE_PICTURES="$pictures" COLORTERM=truecolor
t pipe-pane -t test:0 -o "cat >'$work/pane.raw'"
left=$(text_left "$columns")
top=$(text_top "$rows")
expect_text help.txt "$left" "$top" "the start-up page"
keys x
# Each key once the screen has taken the one before.
wait_change() { pane_text 0 >now.txt; ! cmp -s before_key.txt now.txt; }
for k in t C-End 4 0 0 0 0 0 0 Enter Escape a Enter; do
  pane_text 0 >before_key.txt
  keys "$k"
  [ "$k" = C-End ] || [ "$k" = Enter ] && continue
  eventually wait_change || fail "$k did not show"
done
expect_text before.txt "$left" "$top" "the command screen before the batch"
bell() { [ "$(tr -dc '\a' <pane.raw | wc -c)" -gt 0 ]; }
patience_s=600
t3=$(ms)
keys i
eventually bell || fail "the batch rang no bell"
t4=$(ms)
terminal_ms=$((t4 - t3))
echo "batch on the script host: $script_ms ms; on the terminal host ($pictures, ${columns}x$rows): $terminal_ms ms"
echo "the terminal host's rate is $(echo "scale=3; $script_ms / $terminal_ms" | bc) of the script host's"
finish
