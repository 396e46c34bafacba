#!/bin/sh
# zorvane itself in its window: the start-up page as the machine draws it,
# the graphics screen after a key, the command screen after Escape, and Q.
#   zorvane.sh ZORVANE
zorvane=$(realpath "$1")
test_name=window.zorvane
. "$(dirname "$(realpath "$0")")/lib.sh"
# Started through a link here, with a settings folder of this test's own.
ln -s "$zorvane" zorvane
export XDG_CONFIG_HOME="$work/.config"
settings="$XDG_CONFIG_HOME/zorvane/Zorvane!.ini"
printf 'png start-ref.png\nkey x\nkey Esc\npng command-ref.png\nkey q\n' > ref.script
"$work/zorvane" --script ref.script >/dev/null 2>&1
rm -f "$settings"
start_window "$work/zorvane" Zorvane NOMOUSE
expect_text_screen start.png start-ref.png "the start-up page"
xdotool key x
# The blank graphics screen and the status line's text.
expect_pixels graphics.png "the graphics screen" "320 300 000000" "20 4 FFFFFF"
xdotool key Escape
expect_text_screen command.png command-ref.png "the command screen"
xdotool key q
expect_exit 0
[ -f "$settings" ] || fail "no settings file in the settings folder"
[ -e Zorvane!.ini ] && fail "a settings file beside the program"
finish
