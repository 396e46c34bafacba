#!/bin/sh
# The mouse in zorvane on a terminal of COLUMNS x ROWS (tmux): the program
# turns SGR mouse reports on, and a click on a line of the command screen
# (wherever the centred screen is) runs its command as its key does: T's
# dialog as the script host shows it after T, and Q's end.
#   mouse.sh ZORVANE COLUMNS ROWS
zorvane=$(realpath "$1")
columns=$2
rows=$3
test_name=terminal.mouse
. "$(dirname "$(realpath "$0")")/lib.sh"
reference 'text help.txt
key x
key Esc
text command.txt
key t
text iterations.txt
key Esc
key q'
left=$(text_left "$columns")
top=$(text_top "$rows")
# click COLUMN ROW: the left button pressed and released on that cell of the
# text screen (1-based), as a terminal reports it (SGR: CSI < 0 ; x ; y M, m).
click() {
  x=$((left + $1))
  y=$((top + $2))
  keys -l "$(printf '\033[<0;%d;%dM' "$x" "$y")"
  keys -l "$(printf '\033[<0;%d;%dm' "$x" "$y")"
}
start "$columns" "$rows" --
expect_text help.txt "$left" "$top" "the start-up page"
reports() { [ "$(t display -p -t test:0 '#{mouse_all_flag} #{mouse_sgr_flag}')" = "1 1" ]; }
eventually reports || fail "no SGR mouse reports asked for"
keys x
keys Escape
expect_text command.txt "$left" "$top" "the command screen"
# "T sets the number of iterations to be performed": row 9.
click 5 9
expect_text iterations.txt "$left" "$top" "T's dialog after a click on its line"
keys Escape
expect_text command.txt "$left" "$top" "the command screen after T"
# "Q quits", at the bottom right.
click 76 25
expect_exit 0
expect_modes_restored
finish
