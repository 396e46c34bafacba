#!/bin/sh
# The window as a user meets it: the test program in a real window on a
# virtual X display, typed at and clicked with xdotool, looked at with
# screenshots. What the machine received comes back on the program's
# standard output ("echo"); what the window shows is compared with the
# script host's picture of the same screen and with single pixels.
#   run.sh PC_DEMO
demo=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/lib.sh"
start_window "$demo" pc_demo echo

send() { xdotool type --delay 10 "$1"; xdotool key Return; }
# Waits for a line the program wrote (a fixed string, whole line or prefix).
expect() {
  for _ in $(seq 50); do grep -q "^$1" out && return 0; sleep 0.1; done
  fail "the program did not write '$1'"; return 1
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
shot text.png
reference "type cursor 32 0" "key Enter" "type writeln Hi there!" "key Enter" "png text-ref.png"
expect_text_screen text.png text-ref.png "the text screen"

# 2. Keys: extended keys, their Shift, Ctrl and Alt forms, Caps Lock, and Alt
#    with keypad digits, each as character:scan code and the flag byte (where
#    xdotool may have switched Num Lock, 20h, on for the keypad).
send "keys 9"
sleep 0.2
xdotool key F1 shift+F5 ctrl+Left alt+x ctrl+c Up shift+Tab
xdotool keydown alt key KP_1 KP_3 KP_0 keyup alt
xdotool key Caps_Lock a Caps_Lock
for want in "00:3B 00" "00:58 02" "00:73 04" "00:2D 08" "03:2E 04" "00:48 00" "00:0F 02" "82:00 [02]0" "41:1E [46]0"; do
  expect "$want"
done

# 3. A held key repeats at the rate the program set (here 1 s, then 2 a
#    second), not at the desktop's.
send "typematic 3 31"
send "count 2600"
sleep 0.1
xdotool keydown b
sleep 2.2
xdotool keyup b
if expect "count "; then
  n=$(sed -n 's/^count //p' out)
  [ "$n" -ge 3 ] && [ "$n" -le 5 ] || fail "a key held 2.2 s typed $n times, expected 3 to 5"
fi

# 4. Mouse in text mode: the driver's coordinates (8 per cell, 200 rows), a
#    click the program sees, the pointer as an inverted cell.
send "clrscr"
send "mouse"
expect "mouse 65535 3"
xdotool mousemove --window "$wid" 400 360
expect "at 400,144 buttons 0"
xdotool click 1
expect "at 400,144 buttons 1"
shot pointer-text.png
# Cell 50,18 holds a blank, light grey on black: the pointer shows it grey.
expect_pixel pointer-text.png 404 347 AAAAAA "the text pointer"
expect_pixel pointer-text.png 404 300 000000 "beside the text pointer"
xdotool click 3

# 5. Graphics: 640 x 480 shown one to one, a colour set through the DAC, the
#    kernel's text, and the driver's arrow at the centre.
send "graph 9 2"
send "rgb 63 32 0 1"
send "fill 1"
send "out 8 8 Hi there"
send "mouse"
expect "mouse 65535 3"
expect "at 320,240"
shot graphics.png
expect_pixel graphics.png 100 100 FF8100 "the DAC colour"
expect_pixel graphics.png 320 240 000000 "the arrow's outline"
expect_pixel graphics.png 321 242 FFFFFF "the arrow"
reference "type graph 9 2" "key Enter" "type rgb 63 32 0 1" "key Enter" "type fill 1" "key Enter" \
  "type out 8 8 Hi there" "key Enter" "png graphics-ref.png"
convert graphics.png -crop 300x200+0+0 +repage graphics-top.png
convert graphics-ref.png -crop 300x200+0+0 +repage graphics-ref-top.png
diff_pixels=$(compare -metric AE graphics-top.png graphics-ref-top.png null: 2>&1)
[ "$diff_pixels" = "0" ] || fail "the graphics screen differs from the machine's in $diff_pixels pixels"

# 6. A wide window shows the picture at 4:3 in the middle, black bars beside it.
xdotool windowsize "$wid" 900 500
shot wide.png
expect_pixel wide.png 50 250 000000 "the left bar"
expect_pixel wide.png 110 250 000000 "the left bar's inner edge"
expect_pixel wide.png 125 250 FF8100 "the picture's left edge"
expect_pixel wide.png 775 250 FF8100 "the picture's right edge"
expect_pixel wide.png 790 250 000000 "the right bar"
xdotool click 3

# 7. The speaker: with no sound device the program runs on, silently.
send "beep"
send "writeln after the beep"
expect "after the beep"

# 8. What is typed while the program pauses waits for it, beyond the 16
#    keystrokes of the BIOS's buffer.
send "pause 1500"
send "writeln typed ahead: abcdefghijklmnopqrstuvwxyz 0123456789"
expect "typed ahead: abcdefghijklmnopqrstuvwxyz 0123456789\$"

# 9. The program's exit code is the run's.
send "exit 7"
expect_exit 7
finish
