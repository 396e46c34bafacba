#!/bin/sh
# zorvane itself in its window: its icon, the menu entry's; the start-up page
# as the machine draws it, the graphics screen after a key, the command screen
# after Escape, and Q.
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
# The window's icon (_NET_WM_ICON: width, height, then each pixel as one ARGB
# number) is the packaging icon of that size, pixel for pixel, as R G B A lines.
icons="$(dirname "$(realpath "$0")")/../../../packaging/icons"
window_icon() {
  xprop -id "$wid" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON | sed -n 's/^_NET_WM_ICON=//p' | tr ',' '\n' |
    awk 'NR <= 2 { printf "%d\n", $1; next }
         { printf "%d %d %d %d\n", int($1 / 65536) % 256, int($1 / 256) % 256, $1 % 256, int($1 / 16777216) }' >icon.seen
  side=$(sed -n 1p icon.seen)
  [ -n "$side" ] && [ "$(sed -n 2p icon.seen)" = "$side" ] && [ -f "$icons/zorvane-$side.png" ]
}
if eventually window_icon; then
  { echo "$side"; echo "$side"; convert "$icons/zorvane-$side.png" -depth 8 rgba:- | od -An -v -tu1 |
    tr -s ' ' '\n' | grep . | paste -d ' ' - - - -; } >icon.want
  cmp -s icon.want icon.seen || fail "the window's icon is not packaging/icons/zorvane-$side.png"
else
  fail "the window has no square icon of a packaging icon's size: $(head -c 200 icon.seen)"
fi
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
