#!/bin/sh
# zorvane in its window ended by SIGNAL (TERM, or HUP: the terminal it was
# started from gone): it ends as Q does, with status 128 + the signal, the
# settings written, the status line that H hid among them.
#   signals.sh ZORVANE SIGNAL
zorvane=$(realpath "$1")
signal=$2
test_name=window.signals.$signal
. "$(dirname "$(realpath "$0")")/lib.sh"
ln -s "$zorvane" zorvane
export XDG_CONFIG_HOME="$work/.config"
settings="$XDG_CONFIG_HOME/zorvane/Zorvane!.ini"
start_window "$work/zorvane" Zorvane NOMOUSE
xdotool key x
# The graphics screen with the status line's text, then without it once H
# has hidden it.
expect_pixels graphics.png "the graphics screen" "20 4 FFFFFF"
xdotool key h
expect_pixels hidden.png "the status line hidden" "20 4 000000"
[ -e "$settings" ] && fail "a settings file before the end"
kill -s "$signal" "$app_pid"
case $signal in TERM) number=15 ;; HUP) number=1 ;; esac
expect_exit $((128 + number))
[ "$(sed -n 9p "$settings" 2>/dev/null | tr -d '\r')" = 1 ] ||
  fail "SIG$signal: the settings file does not keep the status line hidden: $(cat "$settings" 2>&1)"
finish
