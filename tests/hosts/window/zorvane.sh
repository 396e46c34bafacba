#!/bin/sh
# zorvane itself in its window: the start-up page as the machine draws it,
# the graphics screen after a key, the command screen after Escape, and Q.
#   zorvane.sh ZORVANE
zorvane=$(realpath "$1")
test_name=window.zorvane
. "$(dirname "$(realpath "$0")")/lib.sh"
# Started through a link here, so that its settings file is this folder's.
ln -s "$zorvane" zorvane
# The settings of the user who runs the tests stay out of it.
export XDG_CONFIG_HOME="$work/.config"
printf 'png start-ref.png\nkey x\nkey Esc\npng command-ref.png\nkey q\n' > ref.script
"$work/zorvane" --script ref.script >/dev/null 2>&1
rm -f Zorvane!.ini
start_window "$work/zorvane" Zorvane NOMOUSE
expect_text_screen start.png start-ref.png "the start-up page"
xdotool key x
# The blank graphics screen and the status line's text.
expect_pixels graphics.png "the graphics screen" "320 300 000000" "20 4 FFFFFF"
xdotool key Escape
expect_text_screen command.png command-ref.png "the command screen"
xdotool key q
expect_exit 0
[ -f Zorvane!.ini ] || fail "no settings file beside the link"
finish
