#!/bin/sh
# A child program inside the window: its screen drawn while it writes without
# end, the close button answered meanwhile (asked first: N keeps the child, Y
# hangs it up and the program then ends), its end status the program's.
#   child.sh PC_DEMO CLOSE_WINDOW
demo=$(realpath "$1")
close_window=$(realpath "$2")
test_name=window.child
. "$(dirname "$(realpath "$0")")/lib.sh"
# Blue cells with no cursor, written as fast as the child can, for as long as it runs.
cat > writer.sh <<'END'
#!/bin/sh
printf '\033[?25l\033[44m\033[2J'
exec yes zorvane
END
chmod +x writer.sh
start_window "$demo" pc_demo echo

# Row 12 of 25, column 14 (the question's first cell), at 640 x 480: x 116, y 240.
send "exec ./writer.sh"
expect_pixels writing.png "the child's screen" "300 100 0000AA" "116 240 0000AA" "600 460 0000AA"
"$close_window" "$wid"
expect_pixels asked.png "the question over the child's screen" "116 240 AA0000" "300 100 0000AA"
xdotool key n
expect_pixels kept.png "the child's screen again" "116 240 0000AA"
"$close_window" "$wid"
expect_pixels asked-again.png "the question again" "116 240 AA0000"
xdotool key y
# Ended by SIGHUP: DOS end status 2 (a device error), signal 1.
expect "exec 0 513"
expect_exit 0
finish
