#!/bin/sh
# zorvane's graphics screen on a terminal of COLUMNS x ROWS (tmux) as colour
# symbols: cell for cell what libchafa's own command makes of the script
# host's picture of the same screen, before and after keys typed through the
# terminal move the cursor and iterate a point (the status line's
# coordinates and the plotted points change the picture).
#   picture.sh ZORVANE COLUMNS ROWS
zorvane=$(realpath "$1")
columns=$2
rows=$3
test_name=terminal.picture
. "$(dirname "$(realpath "$0")")/lib.sh"
moves="Right Right Right Up Up Space"
reference "text help.txt
key x
png start.png
key $moves
png moved.png"
# The largest 4:3 area in cells twice as high as wide: 8 columns for 3 rows.
picture_rows=$rows
picture_columns=$(((rows * 16 + 3) / 6))
picture_left=$(((columns - picture_columns) / 2))
symbols=$(sed -n 's/.*kPictureSymbols = "\(.*\)";/\1/p' "$(dirname "$(realpath "$0")")/../../../hosts/terminal/include/terminal/picture.h")
# libchafa's command draws the PNG in the same cells of a window of the same
# size, each row put in its place.
drawn_by_chafa() {
  chafa --format symbols --symbols "$symbols" --size "${picture_columns}x$picture_rows" --stretch --colors full \
    --dither none --preprocess off --work 5 "$1" |
    awk -v left="$picture_left" '{ printf "\033[%d;%dH%s", NR, left + 1, $0 }' >"$1.ansi"
  t kill-window -t test:1 2>/dev/null
  t new-window -d -t test:1 "printf '\033[?25l'; cat '$work/$1.ansi'; exec cat"
}
cells() { t capture-pane -p -e -t "test:$1"; }
same_cells() {
  cells 0 >seen.ansi
  cells 1 >want.ansi
  [ -s want.ansi ] && cmp -s seen.ansi want.ansi
}
expect_picture() {
  eventually same_cells || {
    fail "$1: the pane's cells differ from libchafa's"
    diff want.ansi seen.ansi | head -10 | cut -c1-200
  }
}

start "$columns" "$rows" ZORVANE_PICTURES=symbols COLORTERM=truecolor
# The start-up page takes keys once it shows.
expect_text help.txt "$(text_left "$columns")" "$(text_top "$rows")" "the start-up page"
keys x
drawn_by_chafa start.png
expect_picture "the graphics screen"
# Each key once the one before has shown.
for key in $moves; do
  cells 0 >before.ansi
  keys "$key"
  changed() { cells 0 >now.ansi; ! cmp -s before.ansi now.ansi; }
  eventually changed || fail "$key did not change the picture"
done
drawn_by_chafa moved.png
expect_picture "the graphics screen after $moves"
cmp -s start.png.ansi moved.png.ansi && fail "the keys changed nothing in the reference"
finish
