#!/bin/sh
# The window as a user meets it: the test program in a real window on a
# virtual X display, typed at and clicked with xdotool, looked at with
# screenshots. What the machine received comes back on the program's
# standard output ("echo"); what the window shows is compared with the
# script host's picture of the same screen and with single pixels.
#   run.sh PC_DEMO
demo=$(realpath "$1")
test_name=window.e2e
. "$(dirname "$(realpath "$0")")/lib.sh"
start_window "$demo" pc_demo echo

# press BUTTON LINE: holds a mouse button down until the program has written
# LINE, so that it sees the press however late it looks (a quick click's hold
# for a program that looks late is the unit tests' to pin down).
press() {
  xdotool mousedown "$1"
  expect "$2"
  xdotool mouseup "$1"
}
# The script host's picture of what a script leaves on the screen.
reference() {
  printf '%s\n' "$@" > ref.script
  "$demo" --script ref.script >/dev/null 2>&1
}

# 1. Text: the window opens at 640 x 480; what is typed reaches the program
#    and its glyphs show exactly as the machine draws them (rows stretched to 4:3).
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p')
[ "$geometry" = "640x480" ] || fail "window is $geometry, expected 640x480"
send "cursor 32 0"
send "writeln Hi there!"
expect "Hi there!"
reference "type cursor 32 0" "key Enter" "type writeln Hi there!" "key Enter" "png text-ref.png"
expect_text_screen text.png text-ref.png "the text screen"

# 2. Keys: extended keys, their Shift, Ctrl and Alt forms, Caps Lock, and Alt
#    with keypad digits, each as character:scan code and the flag byte that
#    the machine recorded with it (where xdotool may have switched Num Lock,
#    20h, on for the keypad), however late the program reads them.
send "keys 9"
xdotool key F1 shift+F5 ctrl+Left alt+x ctrl+c Up shift+Tab
xdotool keydown alt key KP_1 KP_3 KP_0 keyup alt
xdotool key Caps_Lock a Caps_Lock
for want in "00:3B 00" "00:58 02" "00:73 04" "00:2D 08" "03:2E 04" "00:48 00" "00:0F 02" "82:00 [02]0" "41:1E [46]0"; do
  expect "$want"
done

# 3. A held key repeats at the rate the program set, not at the desktop's:
#    delay code 3 is 1000 ms, rate code 31 an interval of 500.4 ms. Each
#    keystroke's time is the one the machine recorded when it was typed, a
#    repeat's when it fell due, so the gaps do not depend on when the program
#    got to read them. The key is held until the press and three repeats have
#    arrived; a host kept from running past a repeat types the next one an
#    interval after it, so a gap may be longer, never shorter.
send "typematic 3 31"
send "writeln rate set"
expect "rate set"
send "repeats"
xdotool keydown b
expect "62:30 at " && expect "62:30 at " && expect "62:30 at " && expect "62:30 at "
xdotool keyup b
xdotool key Return
if expect "repeats end"; then
  gaps=$(sed -n 's/^62:30 at //p' out | awk 'NR > 1 { print ($1 - last + 86400000) % 86400000 } { last = $1 }')
  echo "held b: gaps between keystrokes (ms):" $gaps
  first=$(echo "$gaps" | head -1)
  [ "$first" = 1000 ] || fail "the first repeat came $first ms after the press, expected 1000"
  for gap in $(echo "$gaps" | tail -n +2); do
    [ "$gap" -ge 500 ] || fail "a repeat came $gap ms after the one before, expected 500 at least"
  done
  echo "$gaps" | tail -n +2 | grep -qx '50[01]' || fail "no repeat came 500 ms after the one before"
fi

# 4. Mouse in text mode: the driver's coordinates (8 per cell, 200 rows), a
#    button the program sees, the pointer as an inverted cell.
send "clrscr"
send "mouse"
expect "mouse 65535 3"
xdotool mousemove --window "$wid" 400 360
expect "at 400,144 buttons 0"
press 1 "at 400,144 buttons 1"
# Cell 50,18 holds a blank, light grey on black: the pointer shows it grey.
expect_pixels pointer-text.png "the text pointer" "404 347 AAAAAA" "404 300 000000"
# The right button ends the program's mouse loop.
press 3 "at 400,144 buttons 2"

# 5. Graphics: 640 x 480 shown one to one, a colour set through the DAC, the
#    kernel's text, and the driver's arrow at the centre.
send "graph 9 2"
send "rgb 63 32 0 1"
send "fill 1"
send "out 8 8 Hi there"
send "mouse"
expect "mouse 65535 3"
expect "at 320,240"
# The DAC colour, the arrow's outline and the arrow.
expect_pixels graphics.png "the graphics screen" "100 100 FF8100" "320 240 000000" "321 242 FFFFFF"
reference "type graph 9 2" "key Enter" "type rgb 63 32 0 1" "key Enter" "type fill 1" "key Enter" \
  "type out 8 8 Hi there" "key Enter" "png graphics-ref.png"
convert graphics.png -crop 300x200+0+0 +repage graphics-top.png
convert graphics-ref.png -crop 300x200+0+0 +repage graphics-ref-top.png
diff_pixels=$(compare -metric AE graphics-top.png graphics-ref-top.png null: 2>&1)
[ "$diff_pixels" = "0" ] || fail "the graphics screen differs from the machine's in $diff_pixels pixels"

# 6. A wide window shows the picture at 4:3 in the middle, black bars beside it.
xdotool windowsize "$wid" 900 500
# The left bar and its inner edge, the picture's left and right edges, the right bar.
expect_pixels wide.png "the wide window" "50 250 000000" "110 250 000000" "125 250 FF8100" "775 250 FF8100" \
  "790 250 000000"
press 3 "at [0-9]*,[0-9]* buttons 2"

# 7. The speaker: with no sound device the program runs on, silently.
send "beep"
send "writeln after the beep"
expect "after the beep"

# 8. What is typed while the program does not read the keyboard waits for
#    it, beyond the 16 keystrokes of the BIOS's buffer: the program reads
#    again once the left button is down, which the window learns after every
#    key typed before it.
send "hold"
send "writeln typed ahead: abcdefghijklmnopqrstuvwxyz 0123456789"
xdotool mousemove --window "$wid" 300 200
press 1 "typed ahead: abcdefghijklmnopqrstuvwxyz 0123456789\$"

# 9. The program's exit code is the run's.
send "exit 7"
expect_exit 7
finish
