#!/bin/sh
# zorvane on a terminal of COLUMNS x ROWS (tmux): the start-up page, the
# command screen and the quick command summary as the script host's text
# dumps, centred; a resize keeps it centred, a terminal too small asks to be
# enlarged and the screen comes back when it is, keys typed meanwhile
# waiting for it (Escape closes T's dialog only once it shows again); Q ends with
# status 0 and gives the terminal back as it was.
#   text.sh ZORVANE COLUMNS ROWS
zorvane=$(realpath "$1")
columns=$2
rows=$3
test_name=terminal.text
. "$(dirname "$(realpath "$0")")/lib.sh"
reference 'text help.txt
key x
key Esc
text command.txt
key F1
text summary.txt
key Space
key t
text iterations.txt
key q'
left=$(text_left "$columns")
top=$(text_top "$rows")
start "$columns" "$rows"
expect_text help.txt "$left" "$top" "the start-up page"
keys x
keys Escape
expect_text command.txt "$left" "$top" "the command screen"
keys F1
expect_text summary.txt "$left" "$top" "the quick command summary"
keys Space
expect_text command.txt "$left" "$top" "the command screen after the summary"

t resize-window -t test:0 -x $((columns + 11)) -y $((rows + 6))
expect_text command.txt "$(text_left $((columns + 11)))" "$(text_top $((rows + 6)))" "the command screen after a resize"
t resize-window -t test:0 -x 60 -y 20
enlarge_asked() { pane_text 0 | grep -q "^Please enlarge the terminal to 80 x 25 (it is $1 x $2)\.$"; }
eventually enlarge_asked 60 20 || fail "a terminal of 60 x 20 does not ask to be enlarged"
t resize-window -t test:0 -x "$columns" -y "$rows"
expect_text command.txt "$left" "$top" "the command screen once the terminal is large enough"

keys t
expect_text iterations.txt "$left" "$top" "T's dialog"
t resize-window -t test:0 -x 70 -y 20
eventually enlarge_asked 70 20 || fail "a terminal of 70 x 20 does not ask to be enlarged"
# What the program writes from here: T's dialog must be drawn again before
# the Escape typed while it was hidden closes it.
t pipe-pane -t test:0 -o "cat >'$work/after.raw'"
keys Escape
t resize-window -t test:0 -x "$columns" -y "$rows"
expect_text command.txt "$left" "$top" "the command screen after an Escape typed while the terminal was too small"
dialog_drawn() { grep -q "Change the number of iterations" after.raw; }
eventually dialog_drawn || fail "the Escape typed while the terminal was too small acted before T's dialog showed again"

keys q
expect_exit 0
expect_modes_restored
finish
