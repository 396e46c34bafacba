#!/bin/sh
# zorvane's graphics screen on a terminal of COLUMNS x ROWS (tmux) as colour
# symbols: cell for cell what libchafa's own command makes of the script
# host's picture of the same screen, with the status line as text on the top
# row, before and after keys typed through the
# terminal move the cursor (in steps and, with Shift, baby steps) and iterate
# a point (the status line's coordinates and the plotted points change the
# picture); a burst of 40 Shift+Right and 3 Up in one write moves it as the
# keys one by one do, each with its own Shift.
#   picture.sh ZORVANE COLUMNS ROWS
zorvane=$(realpath "$1")
columns=$2
rows=$3
test_name=terminal.picture
. "$(dirname "$(realpath "$0")")/lib.sh"
# The keys as tmux names them, and as the script host does.
moves="Right S-Right S-Right C-Left Up S-Up Space"
script_moves="Right Shift+Right Shift+Right Ctrl+Left Up Shift+Up Space"
burst_script=$(yes Shift+Right | head -40 | tr '\n' ' ')
reference "text help.txt
key x
png start.png
key $script_moves
png moved.png
key $burst_script Up Up Up
png burst.png"

start "$columns" "$rows" ZORVANE_PICTURES=symbols COLORTERM=truecolor
# The start-up page takes keys once it shows.
expect_text help.txt "$(text_left "$columns")" "$(text_top "$rows")" "the start-up page"
keys x
expect_picture start.png "the graphics screen"
status_line() {
  pane_text 0 | head -1 | grep -q '^ *x=[ -][0-9]\.[0-9]\{10\}E[-+][0-9]\{2\} y=[ -][0-9]\.[0-9]\{10\}E[-+][0-9]\{2\} <Space> Iterate'
}
eventually status_line || fail "the status line is not text on the top row: $(pane_text 0 | head -1)"
# Each key once the one before has shown.
press_each $moves
expect_picture moved.png "the graphics screen after $moves"
cmp -s start.png.ansi moved.png.ansi && fail "the keys changed nothing in the reference"
# As xterm sends them: Shift+Right CSI 1 ; 2 C, Up CSI A.
keys -l "$(i=0; while [ $i -lt 40 ]; do printf '\033[1;2C'; i=$((i + 1)); done; printf '\033[A\033[A\033[A')"
expect_picture burst.png "the graphics screen after a burst of 40 Shift+Right and 3 Up"
finish
